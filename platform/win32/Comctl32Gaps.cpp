// The x86_64 mingw-w64 import library of comctl32 lacks GetWindowSubclass (the i686 one has
// it), so 64-bit builds bind it at run time. The shipped program is the i686 build.
#if defined(_WIN64)
#include <windows.h>
#include <commctrl.h>

extern "C" BOOL WINAPI GetWindowSubclass(HWND hwnd, SUBCLASSPROC proc, UINT_PTR id, DWORD_PTR* refData)
{
    using Fn = BOOL(WINAPI*)(HWND, SUBCLASSPROC, UINT_PTR, DWORD_PTR*);
    static const Fn real = [] {
        const HMODULE comctl32 = ::GetModuleHandleW(L"comctl32.dll");
        FARPROC found = ::GetProcAddress(comctl32, "GetWindowSubclass");
        if (!found)
            found = ::GetProcAddress(comctl32, MAKEINTRESOURCEA(411));  // its ordinal since version 6
        return reinterpret_cast<Fn>(reinterpret_cast<void*>(found));
    }();
    return real ? real(hwnd, proc, id, refData) : FALSE;
}
#endif
