#include "platform/win32/Win32Busy.h"

namespace {

// A window whose painting never validates would keep WM_PAINT coming; one round is enough.
constexpr int kMostPaintsPerTurn = 64;

// WM_QUIT found on the way belongs to the message loop: it goes back for the loop to see.
bool PutBackQuit(const MSG& msg)
{
    if (msg.message != WM_QUIT)
        return false;
    ::PostQuitMessage(static_cast<int>(msg.wParam));
    return true;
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
// system's hang check among them). Clicks and keys are taken out and dropped: acted on later,
// they would start a second operation behind the user's back. Posted messages are not touched,
// so the message loop handles them, in order, once the work is over.
void Win32Busy::KeepAlive()
{
    MSG msg{};
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE | PM_QS_INPUT | PM_QS_SENDMESSAGE))
        if (PutBackQuit(msg))
            return;
    for (int i = 0; i < kMostPaintsPerTurn && ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE | PM_QS_PAINT); ++i) {
        if (PutBackQuit(msg))
            return;
        ::DispatchMessageW(&msg);
    }
}
