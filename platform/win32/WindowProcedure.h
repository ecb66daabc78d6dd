#pragma once
// A window's procedure read and replaced as the function pointer it is. SetWindowLongPtrW takes a
// procedure as a LONG_PTR, and a cast to LONG_PTR takes any function, one without the Windows
// calling convention too: on 32-bit Windows that one unbalances the stack at the first message.
#include <windows.h>

#include "platform/win32/WinApiFunction.h"

inline WNDPROC WindowProcedure(HWND window)
{
    return reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(window, GWLP_WNDPROC));
}

// False when the window's procedure could not be replaced.
template <typename Procedure>
bool SetWindowProcedure(HWND window, Procedure procedure)
{
    static_assert(IsWinApiFunction<Procedure>::value,
                  "SetWindowProcedure: a window procedure must be declared CALLBACK");
    const WNDPROC typed = procedure;
    return ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(typed)) != 0;
}
