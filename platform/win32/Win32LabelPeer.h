#pragma once
// TLabel as a STATIC control that reports clicks; it takes the size of its text.
#include "platform/StdCtrls.h"
#include "platform/win32/Win32ControlPeer.h"

class Win32LabelPeer : public Win32ControlPeer {
public:
    Win32LabelPeer(TLabel& label, HWND parent, int id, Win32Tooltip& tooltip);
    void Changed(Prop what, int index) override;
    void OnCommand(WORD code) override;
    HBRUSH OnCtlColor(HDC dc) override { return StaticColors(dc); }

protected:
    void ApplyBounds() override;
};
