#pragma once
// TSpeedButton as a push button that never takes the keyboard focus and is no tab stop. The
// button's own mouse handling would focus it, so the peer does the press and the click itself.
#include "platform/StdCtrls.h"
#include "platform/win32/Win32ControlPeer.h"

class Win32SpeedButtonPeer : public Win32ControlPeer {
public:
    Win32SpeedButtonPeer(TSpeedButton& button, HWND parent, int id, Win32Tooltip& tooltip);

protected:
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    bool PointerInside(LPARAM lParam) const;
    void ShowPressed(bool pressed);

    bool pressed_ = false;  // the left button went down on it and has not come up yet
};
