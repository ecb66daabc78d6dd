#pragma once
// The hint window of one form: one tool per control that shows a hint.
#include <windows.h>

#include <set>

#include "text/Text.h"
#include "platform/win32/Win32UiHandles.h"

class Win32Tooltip {
public:
    explicit Win32Tooltip(HWND owner);
    Win32Tooltip(const Win32Tooltip&) = delete;
    Win32Tooltip& operator=(const Win32Tooltip&) = delete;

    HWND Hwnd() const { return window_.Get(); }
    // Adds the control as a tool with this text, or replaces the text it had.
    void Set(HWND control, const String& text);
    bool Has(HWND control) const { return tools_.count(control) != 0; }
    void SetTextColor(COLORREF color);

private:
    // The window goes before the font it draws with: members end in reverse order.
    FontHandle font_;
    OwnedWindow window_;
    std::set<HWND> tools_;
};
