#include "ui/OneCopy.h"

#include "ui/fQuenbrook.h"

namespace {

constexpr wchar_t kMutexName[] = L"Local\\Quenbrook.OneCopy";
// The first copy holds the mutex from its first moment and makes its window during its start-up.
constexpr int kMostWindowLooks = 100;
constexpr DWORD kWindowLookMilliseconds = 100;

}  // namespace

OneCopy::OneCopy() : mutex_(CreateMutexW(nullptr, FALSE, kMutexName))
{
    first_ = !(mutex_ && GetLastError() == ERROR_ALREADY_EXISTS);
}

UINT ComeForwardMessage()
{
    static const UINT message = RegisterWindowMessageW(L"Quenbrook.ComeForward");
    return message;
}

bool AskFirstCopyForward()
{
    for (int look = 0; look < kMostWindowLooks; ++look) {
        if (const HWND first = FindWindowW(kMainWindowClass, nullptr)) {
            // This start is the user's last input; the first copy may take the foreground from it.
            DWORD process = 0;
            GetWindowThreadProcessId(first, &process);
            AllowSetForegroundWindow(process);
            return PostMessageW(first, ComeForwardMessage(), 0, 0) != FALSE;
        }
        Sleep(kWindowLookMilliseconds);
    }
    return false;
}
