#include "platform/win32/Win32ScreenPeer.h"

#include "platform/win32/Win32FormPeer.h"

namespace {

HCURSOR CursorFor(TCursor cursor)
{
    switch (cursor) {
    case crHandPoint:
        return LoadCursorW(nullptr, IDC_HAND);
    case crHourGlass:
        return LoadCursorW(nullptr, IDC_WAIT);
    default:
        return LoadCursorW(nullptr, IDC_ARROW);
    }
}

bool OverOwnWindow()
{
    POINT at{};
    if (!GetCursorPos(&at))
        return false;
    const HWND under = WindowFromPoint(at);
    return under && GetWindowThreadProcessId(under, nullptr) == GetCurrentThreadId();
}

BOOL CALLBACK SetFormHintColor(HWND window, LPARAM color)
{
    if (Win32FormPeer* form = Win32FormPeer::FromHwnd(window))
        form->Tooltip().SetTextColor(static_cast<TColor>(color));
    return TRUE;
}

}  // namespace

bool ApplyScreenCursor()
{
    if (Screen.Cursor() == crDefault)
        return false;
    SetCursor(CursorFor(Screen.Cursor()));
    return true;
}

void Win32ScreenPeer::CursorChanged(TCursor cursor)
{
    // The pointer does not have to move for the new cursor to show; over other programs'
    // windows it is theirs to choose.
    if (OverOwnWindow())
        SetCursor(CursorFor(cursor));
}

void Win32ScreenPeer::HintColorChanged(TColor color)
{
    EnumThreadWindows(GetCurrentThreadId(), SetFormHintColor, static_cast<LPARAM>(color));
}
