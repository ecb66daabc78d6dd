#pragma once
#include <windows.h>

// Screen position of a window's client area; false while the window does not exist.
inline bool WindowClientOrigin(HWND hwnd, int& x, int& y)
{
    POINT origin{0, 0};
    if (!hwnd || !ClientToScreen(hwnd, &origin))
        return false;
    x = origin.x;
    y = origin.y;
    return true;
}
