#include "platform/win32/Win32GroupBoxPeer.h"

Win32GroupBoxPeer::Win32GroupBoxPeer(TGroupBox& group, HWND parent, int id, Win32Tooltip& tooltip)
    : Win32ControlPeer(group, parent, id, tooltip,
                       WindowKind{L"BUTTON", BS_GROUPBOX | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT})
{
}

bool Win32GroupBoxPeer::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    (void)lParam;
    switch (message) {
    case WM_NCHITTEST:
        // A group box lets the mouse through to the window below it; this one is a parent with
        // a free area of its own.
        result = HTCLIENT;
        return true;
    case WM_ERASEBKGND:
        // The form clips its children, so nobody else paints the inside of the box.
        result = EraseBackground(reinterpret_cast<HDC>(wParam));
        return true;
    default:
        return false;
    }
}
