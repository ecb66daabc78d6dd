#include "platform/win32/Win32Input.h"

#include <windows.h>

Point Win32Input::CursorPos()
{
    POINT at{0, 0};
    ::GetCursorPos(&at);
    return Point{at.x, at.y};
}

bool Win32Input::ShiftDown()
{
    // The key's state when the message being handled was posted, not the keyboard's now.
    return (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
}
