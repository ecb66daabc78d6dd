// Mistakes the i686 build must refuse to compile, one a case (QB_CASE), each with the error it
// must be refused with; cmake/ExpectCompileError.cmake compiles each and stops the build when one
// compiles. Case 0 is the right way and must compile, so that the others fail for their mistake
// and not for something else in this file.
#include <windows.h>

#include "platform/win32/SystemLibrary.h"
#include "platform/win32/WindowProcedure.h"

LRESULT CALLBACK RightProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

// Without CALLBACK: cdecl on i686, where the system calls a window procedure as stdcall.
LRESULT WrongProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

void Probe(HWND window)
{
    const HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
#if QB_CASE == 0
    using GetTickCountFn = DWORD(WINAPI*)();
    const auto tick = ProcAddress<GetTickCountFn>(kernel32, "GetTickCount");
    SetWindowProcedure(window, RightProcedure);
#elif QB_CASE == 1  // refused: ProcAddress: the function type must carry the Windows calling convention
    // An address taken as a function type without WINAPI.
    using GetTickCountFn = DWORD (*)();
    const auto tick = ProcAddress<GetTickCountFn>(kernel32, "GetTickCount");
#elif QB_CASE == 2  // refused: SetWindowProcedure: a window procedure must be declared CALLBACK
    // The program's own window procedure without CALLBACK.
    SetWindowProcedure(window, WrongProcedure);
    const auto tick = &GetTickCount;
#elif QB_CASE == 3  // refused: cast between incompatible function types.*-Werror=cast-function-type
    // A raw cast of a procedure address, past the one helper.
    using SleepFn = void(WINAPI*)(DWORD);
    const auto tick = reinterpret_cast<SleepFn>(GetProcAddress(kernel32, "Sleep"));
#endif
    (void)tick;
    (void)WrongProcedure;
}
