#pragma once
// TRadioButton as a radio button that does not check itself: the control checks it, unchecks its
// siblings and runs OnClick. Only the checked one of a row is a tab stop.
#include "platform/StdCtrls.h"
#include "platform/win32/Win32ControlPeer.h"

class Win32RadioButtonPeer : public Win32ControlPeer {
public:
    Win32RadioButtonPeer(TRadioButton& radio, HWND parent, int id, Win32Tooltip& tooltip);
    void Sync() override;
    void Changed(Prop what, int index) override;
    void OnCommand(WORD code) override;
    HBRUSH OnCtlColor(HDC dc) override { return StaticColors(dc); }
    bool IsRadioButton() const override { return true; }

private:
    TRadioButton& radio_;
};
