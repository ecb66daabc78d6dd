#include "platform/win32/Win32CheckBoxPeer.h"

#include "platform/win32/Win32Guard.h"

Win32CheckBoxPeer::Win32CheckBoxPeer(TCheckBox& box, HWND parent, int id, Win32Tooltip& tooltip)
    : Win32ControlPeer(box, parent, id, tooltip, WindowKind{L"BUTTON", WS_TABSTOP | BS_CHECKBOX, 0}), box_(box)
{
}

void Win32CheckBoxPeer::Sync()
{
    Win32ControlPeer::Sync();
    Changed(Prop::Checked, -1);
}

void Win32CheckBoxPeer::Changed(Prop what, int index)
{
    if (what != Prop::Checked) {
        Win32ControlPeer::Changed(what, index);
        return;
    }
    // BM_SETCHECK sends no BN_CLICKED: nothing comes back.
    if (Hwnd())
        SendMessageW(Hwnd(), BM_SETCHECK, box_.Checked() ? BST_CHECKED : BST_UNCHECKED, 0);
}

void Win32CheckBoxPeer::OnCommand(WORD code)
{
    if (code == BN_CLICKED)
        RunHandler([this] { box_.SetChecked(!box_.Checked()); });
}
