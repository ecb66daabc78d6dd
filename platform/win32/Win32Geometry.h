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

// Whether a child window already lies at this place in its parent's client area, at this size.
inline bool HasBounds(HWND hwnd, int left, int top, int width, int height)
{
    RECT rect{};
    if (!GetWindowRect(hwnd, &rect))
        return false;
    MapWindowPoints(nullptr, GetParent(hwnd), reinterpret_cast<POINT*>(&rect), 2);
    return rect.left == left && rect.top == top && rect.right - rect.left == width && rect.bottom - rect.top == height;
}
