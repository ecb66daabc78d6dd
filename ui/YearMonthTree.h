#pragma once
// The month tree: the root "File" and one node per month folder, each with a check box of three
// looks (unchecked, checked, dimmed for a root whose months are partly checked) and a multiple
// selection, neither of which the system's tree has. The looks are the items' state images, the
// selection their selected state: the tree control holds both. Nodes are numbered root first.
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <vector>

#include "text/Text.h"
#include "platform/win32/Win32StateImages.h"
#include "platform/win32/Win32UiHandles.h"

class YearMonthTree {
public:
    // Full-row selection is ignored by the system control when it draws lines, so it draws none.
    static constexpr DWORD kStyle = WS_TABSTOP | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_FULLROWSELECT |
                                TVS_SHOWSELALWAYS | TVS_DISABLEDRAGDROP;
    static constexpr int kIndent = 19;

    // A left click on a node, after the selection rule and the check box's own answer: where it
    // was, in the tree's client coordinates, and whether Shift was down.
    using ClickHandler = std::function<void(POINT at, bool shift)>;

    YearMonthTree() = default;
    ~YearMonthTree();
    YearMonthTree(const YearMonthTree&) = delete;
    YearMonthTree& operator=(const YearMonthTree&) = delete;

    void Attach(HWND tree, ClickHandler onClick);
    HWND Hwnd() const { return tree_; }

    // The root and its months, all unchecked and shown.
    void Fill(const std::vector<String>& months);
    int Count() const { return static_cast<int>(items_.size()); }
    String Text(int node) const;
    TNodeCheckState CheckState(int node) const;
    bool Checked(int node) const { return CheckState(node) == ncsChecked; }
    void SetCheckState(int node, TNodeCheckState state);
    void SetChecked(int node, bool checked) { SetCheckState(node, checked ? ncsChecked : ncsUnchecked); }
    bool Selected(int node) const;
    // The node on whose row the point lies, or -1.
    int NodeAt(POINT at) const;
    // The rectangle of the node's text; empty when it is not shown.
    RECT TextRect(int node) const;
    // The names of the checked months, in the tree's order.
    std::vector<String> CheckedMonths() const;

    // The parent's WM_NOTIFY from the tree: true when it was answered.
    bool OnNotify(NMHDR& header, LRESULT& result);

private:
    static LRESULT CALLBACK Subclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                     DWORD_PTR self);
    void Clicked(POINT at, WPARAM keys);
    void SelectByClick(int node, bool ctrl, bool shift);
    void SetSelected(int node, bool selected);
    void MoveCaret(HTREEITEM item);
    void SetStateImages();
    int IndexOf(HTREEITEM item) const;
    LRESULT CustomDraw(NMTVCUSTOMDRAW& draw) const;

    HWND tree_ = nullptr;
    ClickHandler onClick_;
    std::vector<HTREEITEM> items_;
    ImageListHandle stateImages_;
    int anchor_ = -1;
    bool applying_ = false;  // the notifications of our own changes are no user's actions
};
