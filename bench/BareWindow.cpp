// Start-up benchmark (a): a bare window of the main window's size and style, nothing in it.
#include "BenchWindow.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show)
{
    ShowWindow(CreateMainSizedWindow(instance, L"BareWindow", nullptr), show);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        DispatchMessageW(&msg);
    return 0;
}
