#pragma once
// TCheckBox as a check box that does not check itself: the control owns the state.
#include "platform/StdCtrls.h"
#include "platform/win32/Win32ControlPeer.h"

class Win32CheckBoxPeer : public Win32ControlPeer {
public:
    Win32CheckBoxPeer(TCheckBox& box, HWND parent, int id, Win32Tooltip& tooltip);
    void Sync() override;
    void Changed(Prop what, int index) override;
    void OnCommand(WORD code) override;
    HBRUSH OnCtlColor(HDC dc) override { return StaticColors(dc); }

private:
    TCheckBox& box_;
};
