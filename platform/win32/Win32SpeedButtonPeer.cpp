#include "platform/win32/Win32SpeedButtonPeer.h"

#include <windowsx.h>

#include "platform/win32/Win32Guard.h"

Win32SpeedButtonPeer::Win32SpeedButtonPeer(TSpeedButton& button, HWND parent, int id, Win32Tooltip& tooltip)
    : Win32ControlPeer(button, parent, id, tooltip, WindowKind{L"BUTTON", BS_PUSHBUTTON, 0})
{
}

bool Win32SpeedButtonPeer::PointerInside(LPARAM lParam) const
{
    RECT client{};
    GetClientRect(Hwnd(), &client);
    const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    return PtInRect(&client, at) != FALSE;
}

void Win32SpeedButtonPeer::ShowPressed(bool pressed)
{
    SendMessageW(Hwnd(), BM_SETSTATE, pressed, 0);
}

bool Win32SpeedButtonPeer::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        pressed_ = true;
        SetCapture(Hwnd());
        ShowPressed(true);
        result = 0;
        return true;
    case WM_MOUSEMOVE:
        if (pressed_)
            ShowPressed(PointerInside(lParam));
        return false;
    case WM_LBUTTONUP: {
        if (!pressed_)
            return false;
        pressed_ = false;
        ReleaseCapture();
        ShowPressed(false);
        if (PointerInside(lParam))
            RunHandler([this] { Control().Click(); });
        result = 0;
        return true;
    }
    case WM_CAPTURECHANGED:
        if (pressed_) {
            pressed_ = false;
            ShowPressed(false);
        }
        return false;
    case WM_SETFOCUS:
        // Focus that reaches it anyway goes straight back where it came from.
        SetFocus(wParam ? reinterpret_cast<HWND>(wParam) : GetAncestor(Hwnd(), GA_ROOT));
        result = 0;
        return true;
    default:
        return false;
    }
}
