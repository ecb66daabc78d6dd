#include "platform/win32/Win32MessageLoop.h"

#include "platform/win32/Win32FormPeer.h"

void DispatchQueuedMessage(MSG& msg)
{
    if (msg.hwnd) {
        const HWND root = GetAncestor(msg.hwnd, GA_ROOT);
        if (root && Win32FormPeer::FromHwnd(root) && IsDialogMessageW(root, &msg))
            return;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}
