#include "platform/win32/Win32Busy.h"

void Win32Busy::ShowProgress(WindowHandle window, std::uint64_t done, std::uint64_t total)
{
    const HWND hwnd = reinterpret_cast<HWND>(window);
    if (total == 0)
        taskbar_.Clear(hwnd);
    else
        taskbar_.Show(hwnd, done, total);
}
