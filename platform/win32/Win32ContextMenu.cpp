#include "platform/win32/Win32ContextMenu.h"

#include <windowsx.h>

#include "platform/Menus.h"
#include "platform/win32/Win32Guard.h"

bool ShowContextMenu(HWND window, const TControl& control, LPARAM lParam)
{
    TPopupMenu* menu = control.PopupMenu();
    if (!menu)
        return false;
    POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (lParam == -1) {  // from the keyboard: at the control's corner
        at = POINT{0, 0};
        ClientToScreen(window, &at);
    }
    RunHandler([menu, at] { menu->Popup(at.x, at.y); });
    return true;
}
