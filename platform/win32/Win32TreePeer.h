#pragma once
// TTreeView as a SysTreeView32 with three check-box looks and a multiple selection, neither of
// which the system control has: the peer draws the looks as state images, keeps the selection
// in the items' selected state, and does the left click itself (selection rule, check box, then
// OnClick). Items carry their node index as lParam.
#include <windows.h>

#include <optional>
#include <vector>

#include "platform/ComCtrls.h"
#include "platform/win32/Win32ControlPeer.h"
#include "platform/win32/Win32UiHandles.h"

// Both bases are peers of the one control; this class gives the one answer to each.
class Win32TreePeer : public Win32ControlPeer, public TTreeView::TreePeer {
public:
    Win32TreePeer(TTreeView& tree, HWND parent, int id, Win32Tooltip& tooltip);
    ~Win32TreePeer() override;

    void Sync() override;
    void Changed(Prop what, int index) override;
    bool ClientOrigin(int& x, int& y) const override { return Win32ControlPeer::ClientOrigin(x, y); }
    bool OnNotify(NMHDR& header, LRESULT& result) override;

    std::optional<int> HitTest(Point p) const override;
    std::optional<TRect> NodeRect(int index, bool textOnly) const override;

protected:
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void Rebuild();
    void ApplyState(int index);
    void ApplySelection();
    void SetStateImages();
    void Clicked(POINT at, WPARAM keys);
    void MoveCaret(HTREEITEM item);
    LRESULT CustomDraw(NMTVCUSTOMDRAW& draw) const;
    int IndexOf(HTREEITEM item) const;
    HTREEITEM ItemAt(int index) const;

    TTreeView& tree_;
    std::vector<HTREEITEM> items_;
    ImageListHandle stateImages_;
    bool applying_ = false;  // the notifications of our own changes are no user's actions
};
