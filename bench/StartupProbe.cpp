// Linked into each program of the start-up benchmark. It ends the process as soon as the process
// has a visible top-level window and nothing of it is left to paint, with the time since the
// launcher started it as the exit code (microseconds; the launcher passes its performance-counter
// reading in QB_START_QPC). The program itself is not changed: a message hook of its own thread
// watches the paints.
#include <windows.h>

#include <cwchar>

namespace {

// Posted behind each paint; it comes back once that paint has been dispatched, since posted
// messages are taken before paints and the one behind it is taken only after it.
constexpr WPARAM kMarker = 0x51425354;

bool VisibleTopLevelPainted(const MSG& msg)
{
    if (msg.message != WM_PAINT || !msg.hwnd)
        return false;
    const HWND root = GetAncestor(msg.hwnd, GA_ROOT);
    return root && IsWindowVisible(root);
}

void ExitWithElapsed()
{
    wchar_t text[32] = {};
    LARGE_INTEGER now{}, frequency{};
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    const long long start = GetEnvironmentVariableW(L"QB_START_QPC", text, 32) ? _wtoi64(text) : now.QuadPart;
    ExitProcess(static_cast<UINT>((now.QuadPart - start) * 1000000 / frequency.QuadPart));
}

LRESULT CALLBACK OnMessage(int code, WPARAM removal, LPARAM lParam)
{
    const MSG& msg = *reinterpret_cast<const MSG*>(lParam);
    if (code == HC_ACTION && removal == PM_REMOVE) {
        if (VisibleTopLevelPainted(msg))
            PostMessageW(GetAncestor(msg.hwnd, GA_ROOT), WM_NULL, kMarker, 0);
        else if (msg.message == WM_NULL && msg.wParam == kMarker && !(HIWORD(GetQueueStatus(QS_PAINT)) & QS_PAINT))
            ExitWithElapsed();
    }
    return CallNextHookEx(nullptr, code, removal, lParam);
}

const HHOOK installed = SetWindowsHookExW(WH_GETMESSAGE, OnMessage, nullptr, GetCurrentThreadId());

}  // namespace
