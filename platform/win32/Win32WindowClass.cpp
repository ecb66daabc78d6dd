#include "platform/win32/Win32WindowClass.h"

bool RegisterWindowClass(const wchar_t* name, WNDPROC procedure, const WindowClassLook& look)
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW found{};
    found.cbSize = sizeof(found);
    if (GetClassInfoExW(instance, name, &found))
        return true;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = look.style;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = look.cursor;
    windowClass.hbrBackground = look.background;
    if (look.mainIcon) {
        // Shared icons live as long as the module: the class never frees them.
        windowClass.hIcon = LoadMainIcon(0, 0, LR_DEFAULTSIZE | LR_SHARED);
        windowClass.hIconSm = LoadMainIcon(GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_SHARED);
    }
    windowClass.lpszClassName = name;
    return RegisterClassExW(&windowClass) != 0;
}

HICON LoadMainIcon(int width, int height, UINT flags)
{
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, width, height, flags));
}
