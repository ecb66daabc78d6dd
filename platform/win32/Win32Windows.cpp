#include "platform/win32/Win32Windows.h"

#include <windows.h>

namespace {
HWND AsHwnd(WindowHandle window) { return reinterpret_cast<HWND>(window); }
}  // namespace

void Win32Windows::PostMsg(WindowHandle window, std::uint32_t msg, std::uintptr_t w, std::intptr_t l)
{
    ::PostMessageW(AsHwnd(window), msg, w, l);
}

void Win32Windows::SwitchToThisWindow(WindowHandle window, bool altTab)
{
    ::SwitchToThisWindow(AsHwnd(window), altTab ? TRUE : FALSE);
}
