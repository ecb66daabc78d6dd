#pragma once
// TButton and TBitBtn as a push button; the default one is what Enter presses.
#include "platform/StdCtrls.h"
#include "platform/win32/Win32ControlPeer.h"

class Win32ButtonPeer : public Win32ControlPeer {
public:
    Win32ButtonPeer(TButton& button, HWND parent, int id, Win32Tooltip& tooltip);
    void OnCommand(WORD code) override;

private:
    TButton& button_;
};
