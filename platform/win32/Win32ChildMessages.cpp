#include "platform/win32/Win32ChildMessages.h"

#include "platform/win32/Win32ControlPeer.h"

bool ForwardFromChild(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_COMMAND:
        if (Win32ControlPeer* child = Win32ControlPeer::FromHwnd(reinterpret_cast<HWND>(lParam))) {
            child->OnCommand(HIWORD(wParam));
            result = 0;
            return true;
        }
        return false;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        Win32ControlPeer* child = header ? Win32ControlPeer::FromHwnd(header->hwndFrom) : nullptr;
        return child && child->OnNotify(*header, result);
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
        if (Win32ControlPeer* child = Win32ControlPeer::FromHwnd(reinterpret_cast<HWND>(lParam)))
            if (HBRUSH brush = child->OnCtlColor(reinterpret_cast<HDC>(wParam))) {
                result = reinterpret_cast<LRESULT>(brush);
                return true;
            }
        return false;
    default:
        return false;
    }
}
