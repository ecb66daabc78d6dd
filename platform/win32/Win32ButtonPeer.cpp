#include "platform/win32/Win32ButtonPeer.h"

#include "platform/win32/Win32Guard.h"

Win32ButtonPeer::Win32ButtonPeer(TButton& button, HWND parent, int id, Win32Tooltip& tooltip)
    : Win32ControlPeer(button, parent, id, tooltip,
                       WindowKind{L"BUTTON", WS_TABSTOP | static_cast<DWORD>(button.Default() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), 0}),
      button_(button)
{
}

void Win32ButtonPeer::OnCommand(WORD code)
{
    if (code == BN_CLICKED)
        RunHandler([this] { button_.Click(); });
}
