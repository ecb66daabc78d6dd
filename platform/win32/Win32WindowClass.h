#pragma once
// What every window the backend registers a class for shares: the class registered once per
// name, the object the window was made for kept with it from WM_NCCREATE on, the program's icon.
#include <windows.h>

struct WindowClassLook {
    UINT style = 0;
    HCURSOR cursor = nullptr;
    bool mainIcon = false;  // the program's icon, large and small
    HBRUSH background = nullptr;
};

// Registers the class unless this module already has one of that name; false when it cannot.
bool RegisterWindowClass(const wchar_t* name, WNDPROC procedure, const WindowClassLook& look = {});

// The object passed as CreateWindowExW's last argument, from WM_NCCREATE on; null before.
template <class T>
T* WindowObject(HWND window, UINT message, LPARAM lParam)
{
    if (message == WM_NCCREATE)
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    return reinterpret_cast<T*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// The procedure of a window made for an object: from WM_NCCREATE to WM_NCDESTROY the object's
// Message() answers, and the object learns its window (Attach) and that it is gone (null).
template <class T>
LRESULT CALLBACK ObjectWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    T* self = WindowObject<T>(window, message, lParam);
    if (!self)
        return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCCREATE)
        self->Attach(window);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->Attach(nullptr);
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return self->Message(message, wParam, lParam);
}

// The program's icon (MAINICON) at a size; 0, 0 with LR_DEFAULTSIZE asks for the system's.
// Null when the module has none.
HICON LoadMainIcon(int width, int height, UINT flags);
