#include "platform/win32/Win32Windows.h"

#include <windows.h>

namespace {
HWND AsHwnd(WindowHandle window) { return reinterpret_cast<HWND>(window); }
}  // namespace

void Win32Windows::SwitchToThisWindow(WindowHandle window, bool altTab)
{
    ::SwitchToThisWindow(AsHwnd(window), altTab ? TRUE : FALSE);
}
