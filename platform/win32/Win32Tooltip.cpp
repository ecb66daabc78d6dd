#include "platform/win32/Win32Tooltip.h"

#include <cassert>

#include "platform/win32/Win32Theme.h"
#include "platform/win32/WideText.h"

namespace {

TTTOOLINFOW ToolFor(HWND control)
{
    TTTOOLINFOW tool{};
    // The size of comctl32 5.8's structure: accepted by version 6 as well.
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = GetParent(control);
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    return tool;
}

}  // namespace

Win32Tooltip::Win32Tooltip(HWND owner)
    : window_(CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                              GetModuleHandleW(nullptr), nullptr))
{
    if (!window_)
        return;
    // Hints are drawn in the program's hint font and colour, which a themed tooltip ignores.
    DisableVisualStyle(window_.Get());
    font_.Reset(CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Segoe UI"));
    SendMessageW(window_.Get(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);
    SetTextColor(GetSysColor(COLOR_INFOTEXT));
    // A maximum width is what makes a tooltip break its text at line breaks.
    SendMessageW(window_.Get(), TTM_SETMAXTIPWIDTH, 0, GetSystemMetrics(SM_CXSCREEN));
}

void Win32Tooltip::Set(HWND control, const String& text)
{
    if (!window_)
        return;
    assert(IsWindow(control));
    std::wstring wide = W(text);
    TTTOOLINFOW tool = ToolFor(control);
    tool.lpszText = wide.data();
    if (Has(control)) {
        SendMessageW(window_.Get(), TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    } else if (SendMessageW(window_.Get(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool))) {
        tools_.insert(control);
    }
}

void Win32Tooltip::SetTextColor(COLORREF color)
{
    if (window_)
        SendMessageW(window_.Get(), TTM_SETTIPTEXTCOLOR, color, 0);
}
