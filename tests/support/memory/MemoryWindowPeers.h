#pragma once
// The window side that the in-memory backend plays: made-up handles, the few answers a window
// system gives by itself, a tree laid out in fixed rows, and pop-up menus that only record where
// they opened.
#include <vector>

#include "platform/ComCtrls.h"
#include "platform/Forms.h"
#include "platform/Menus.h"

class MemoryFormPeer : public FormPeer {
public:
    MemoryFormPeer(TForm& form, WindowHandle handle) : form_(form), handle_(handle) {}
    void Changed(Prop, int) override {}
    WindowHandle Handle() const override { return handle_; }
    void DefaultHandler(TMessage& message) override;
    void ShowModal() override {}
    void Close() override {}

private:
    TForm& form_;
    WindowHandle handle_;
};

// Rows of a fixed height; a node's text starts after its indent and check box and takes a fixed
// width per character.
class MemoryTreePeer : public TTreeView::TreePeer {
public:
    static constexpr int kRowHeight = 18;
    static constexpr int kCheckBoxWidth = 16;
    static constexpr int kCharWidth = 7;

    explicit MemoryTreePeer(const TTreeView& tree) : tree_(tree) {}
    void Changed(Prop, int) override {}
    std::optional<int> HitTest(Point p) const override;
    std::optional<TRect> NodeRect(int index, bool textOnly) const override;

private:
    int VisibleRow(int index) const;
    const TTreeView& tree_;
};

// The user clicks at a point of the tree, as the tree control answers it: selection (with Ctrl
// or Shift), the check box, then OnClick.
void UserClickAt(TTreeView& tree, Point p, bool ctrl, bool shift);

struct PopupRecord {
    const TPopupMenu* menu = nullptr;
    Point at;
};

class MemoryMenuPeer : public TPopupMenu::Peer {
public:
    explicit MemoryMenuPeer(std::vector<PopupRecord>& popups) : popups_(popups) {}
    void Show(TPopupMenu& menu, int x, int y) override { popups_.push_back({&menu, Point{x, y}}); }

private:
    std::vector<PopupRecord>& popups_;
};
