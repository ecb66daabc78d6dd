#pragma once
#include <algorithm>
#include <optional>

#include "platform/Controls.h"

enum TNodeCheckState { ncsNone = 0, ncsUnchecked = 1, ncsChecked = 2, ncsPartial = 3, ncsDimmed = 4, ncsExclusion = 5 };

struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    // Left and top edges belong to the rectangle, right and bottom edges do not.
    bool Contains(Point p) const { return p.x >= Left && p.x < Right && p.y >= Top && p.y < Bottom; }
};

// A tree of check-box nodes, addressed by absolute index (root first, depth first).
// Multiple selection: Ctrl-click toggles a node, Shift-click selects a range of visible nodes.
class TTreeView : public TWinControl {
public:
    struct Node {
        String text;
        int parent = -1;  // index of the parent node, -1 at top level
        int level = 0;
        TNodeCheckState state = ncsUnchecked;
        bool selected = false;
        bool expanded = false;
    };

    using TWinControl::TWinControl;

    int Count() const { return static_cast<int>(nodes_.size()); }
    const Node& Item(int index) const { return nodes_.at(static_cast<std::size_t>(index)); }
    bool Checked(int index) const { return Item(index).state == ncsChecked; }
    void SetChecked(int index, bool checked) { SetCheckState(index, checked ? ncsChecked : ncsUnchecked); }
    TNodeCheckState CheckState(int index) const { return Item(index).state; }
    void SetCheckState(int index, TNodeCheckState state);
    bool Selected(int index) const { return Item(index).selected; }

    void BeginUpdate() { ++updating_; }
    void EndUpdate();
    void Clear();
    int AddTop(const String& text);
    int AddChild(int parent, const String& text);
    void FullExpand();
    // The user opened or closed a node in the window, which already shows it.
    void UserExpand(int index, bool expanded) { nodes_.at(static_cast<std::size_t>(index)).expanded = expanded; }
    bool IsVisibleNode(int index) const;

    // Geometry in the tree's client coordinates, as its window shows it; without a window there
    // is none (no node anywhere, empty rectangles).
    std::optional<int> GetNodeAt(Point p) const;
    TRect DisplayRect(int index, bool textOnly) const;

    // The multiple-selection rule, shared with the window's own mouse handling.
    void SelectByClick(int index, bool ctrl, bool shift);

    static constexpr int kIndent = 19;

    class TreePeer : public ControlPeer {
    public:
        virtual std::optional<int> HitTest(Point p) const = 0;
        virtual std::optional<TRect> NodeRect(int index, bool textOnly) const = 0;
    };

private:
    void NotifyNodes();

    std::vector<Node> nodes_;
    int updating_ = 0;
    int anchor_ = -1;
};
