/*
 * Registers a window class whose messages all go to DefWindowProcW and creates one top-level
 * window of it, still hidden, so the caller can fill it before showing it and running the message
 * loop.
 */
#pragma once
// The start-up benchmark's stand-ins: a window of the main window's size, style and caption.
#include <windows.h>

inline HWND CreateMainSizedWindow(HINSTANCE instance, const wchar_t* className, HICON icon)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = instance;
    windowClass.hIcon = icon;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = className;
    RegisterClassExW(&windowClass);
    // The size is the outer one, caption and borders included.
    return CreateWindowExW(0, className, L"Quenbrook 1.0", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                           CW_USEDEFAULT, CW_USEDEFAULT, 435, 454, nullptr, nullptr, instance, nullptr);
}
