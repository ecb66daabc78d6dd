#include "platform/win32/Win32Busy.h"

#include "platform/win32/Win32TrayIcon.h"

namespace {

// A window whose painting never validates would keep WM_PAINT coming; one round is enough.
constexpr int kMostPaintsPerTurn = 64;

// The user's clicks and keys, whether they come from the input queue or were posted, and the
// commands that stand for them when another program posts them: a button's click (BM_CLICK), a
// menu item, an accelerator or a control's report (WM_COMMAND), a context menu's request.
struct MessageRange {
    UINT first;
    UINT last;
};
constexpr MessageRange kInput[] = {
    {WM_KEYFIRST, WM_KEYLAST},
    {WM_MOUSEFIRST, WM_MOUSELAST},
    {WM_NCMOUSEMOVE, WM_NCXBUTTONDBLCLK},
    {BM_CLICK, BM_CLICK},
    {WM_COMMAND, WM_COMMAND},
    {WM_CONTEXTMENU, WM_CONTEXTMENU},
};

// WM_QUIT found on the way belongs to the message loop: it goes back for the loop to see.
bool PutBackQuit(const MSG& msg)
{
    if (msg.message != WM_QUIT)
        return false;
    ::PostQuitMessage(static_cast<int>(msg.wParam));
    return true;
}

// The icon's reports go to the icon now, which takes no click while a window is busy; left in
// the queue they would be acted on after the work.
BOOL CALLBACK HandleIconReports(HWND window, LPARAM)
{
    if (!Win32TrayIcon::IsIconWindow(window))
        return TRUE;
    constexpr UINT report = Win32TrayIcon::kCallbackMessage;
    MSG msg{};
    while (::PeekMessageW(&msg, window, report, report, PM_REMOVE)) {
        if (PutBackQuit(msg))
            return FALSE;
        ::DispatchMessageW(&msg);
    }
    return TRUE;
}

}  // namespace

void Win32Busy::ShowProgress(WindowHandle window, std::uint64_t done, std::uint64_t total)
{
    const HWND hwnd = reinterpret_cast<HWND>(window);
    if (total == 0)
        taskbar_.Clear(hwnd);
    else
        taskbar_.Show(hwnd, done, total);
}

// Every PeekMessageW call also delivers the messages other threads send (WM_NULL from the
// system's hang check among them). Clicks, keys and commands are taken out and dropped: acted on
// later, they would start a second operation behind the user's back; so would the
// notification-area icon's clicks. Other posted messages (a close, the watch's reports, timers)
// are not touched, so the message loop handles them, in order, once the work is over.
void Win32Busy::KeepAlive()
{
    MSG msg{};
    for (const MessageRange& range : kInput)
        while (::PeekMessageW(&msg, nullptr, range.first, range.last, PM_REMOVE))
            if (PutBackQuit(msg))
                return;
    ::EnumThreadWindows(::GetCurrentThreadId(), HandleIconReports, 0);
    for (int i = 0; i < kMostPaintsPerTurn && ::PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE); ++i)
        ::DispatchMessageW(&msg);
}
