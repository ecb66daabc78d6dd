#include "platform/win32/Win32MemoPeer.h"

#include "platform/win32/Win32Guard.h"
#include "platform/win32/Win32WindowText.h"
#include "platform/win32/WideText.h"

Win32MemoPeer::Win32MemoPeer(TMemo& memo, HWND parent, int id, Win32Tooltip& tooltip)
    : Win32ControlPeer(memo, parent, id, tooltip,
                       WindowKind{L"EDIT", WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN,
                                  WS_EX_CLIENTEDGE}),
      memo_(memo)
{
}

void Win32MemoPeer::Sync()
{
    Win32ControlPeer::Sync();
    ApplyText();
}

void Win32MemoPeer::Changed(Prop what, int index)
{
    if (!Hwnd())
        return;
    switch (what) {
    case Prop::Lines:
        ApplyText();
        break;
    default:
        Win32ControlPeer::Changed(what, index);
        break;
    }
}

void Win32MemoPeer::ApplyText()
{
    if (ReadWindowText(Hwnd()) == memo_.Text())
        return;
    applying_ = true;
    SetWindowTextW(Hwnd(), W(memo_.Text()).c_str());
    applying_ = false;
}

void Win32MemoPeer::OnCommand(WORD code)
{
    if (code != EN_CHANGE || applying_)
        return;
    const String typed = ReadWindowText(Hwnd());
    RunHandler([this, typed] { memo_.SetText(typed); });
}
