#pragma once
// TMemo as a multi-line edit box; what the user types goes back into the control.
#include "platform/StdCtrls.h"
#include "platform/win32/Win32ControlPeer.h"

class Win32MemoPeer : public Win32ControlPeer {
public:
    Win32MemoPeer(TMemo& memo, HWND parent, int id, Win32Tooltip& tooltip);
    void Sync() override;
    void Changed(Prop what, int index) override;
    void OnCommand(WORD code) override;

protected:
    void ApplyCaption() override {}  // the text of a memo is its lines

private:
    void ApplyText();

    TMemo& memo_;
    bool applying_ = false;  // the EN_CHANGE of our own SetWindowText is no user's typing
};
