#include "platform/win32/Win32MouseInput.h"

#include <windowsx.h>

#include "platform/win32/Win32Guard.h"

std::optional<TMouseButton> PressedButton(UINT message)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: return TMouseButton::mbLeft;
    case WM_RBUTTONDOWN: return TMouseButton::mbRight;
    case WM_MBUTTONDOWN: return TMouseButton::mbMiddle;
    default: return std::nullopt;
    }
}

void TellMousePress(TControl& control, TMouseButton button, LPARAM lParam)
{
    const int x = GET_X_LPARAM(lParam);
    const int y = GET_Y_LPARAM(lParam);
    RunHandler([&control, button, x, y] { control.MouseDown(button, x, y); });
}

bool LeftButtonDown()
{
    return (GetKeyState(VK_LBUTTON) & 0x8000) != 0;
}

void PointerTracking::Moved(HWND window, TControl& control)
{
    if (tracking_)
        return;
    // Tracking starts before the handler runs: it may open a modal menu.
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, window, 0};
    tracking_ = TrackMouseEvent(&track) != FALSE;
    RunHandler([&control] { control.MouseEnter(); });
}

void PointerTracking::Left(TControl& control)
{
    tracking_ = false;
    RunHandler([&control] { control.MouseLeave(); });
}
