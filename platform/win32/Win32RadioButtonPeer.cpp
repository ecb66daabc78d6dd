#include "platform/win32/Win32RadioButtonPeer.h"

#include "platform/win32/Win32Guard.h"

Win32RadioButtonPeer::Win32RadioButtonPeer(TRadioButton& radio, HWND parent, int id, Win32Tooltip& tooltip)
    : Win32ControlPeer(radio, parent, id, tooltip, WindowKind{L"BUTTON", BS_RADIOBUTTON, 0}), radio_(radio)
{
}

void Win32RadioButtonPeer::Sync()
{
    Win32ControlPeer::Sync();
    Changed(Prop::Checked, -1);
}

void Win32RadioButtonPeer::Changed(Prop what, int index)
{
    if (what != Prop::Checked) {
        Win32ControlPeer::Changed(what, index);
        return;
    }
    if (!Hwnd())
        return;
    SendMessageW(Hwnd(), BM_SETCHECK, radio_.Checked() ? BST_CHECKED : BST_UNCHECKED, 0);
    LONG_PTR style = GetWindowLongPtrW(Hwnd(), GWL_STYLE);
    style = radio_.Checked() ? (style | WS_TABSTOP) : (style & ~static_cast<LONG_PTR>(WS_TABSTOP));
    SetWindowLongPtrW(Hwnd(), GWL_STYLE, style);
}

void Win32RadioButtonPeer::OnCommand(WORD code)
{
    if (code == BN_CLICKED)
        RunHandler([this] { radio_.Click(); });
}
