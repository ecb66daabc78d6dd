#pragma once
// Whether the tests run under Wine, for the few checks of behaviour that Wine does not have.
#include <windows.h>

inline bool RunningOnWine()
{
    return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

// One of Wine's own kernel32 exports, or null outside Wine. They are cdecl, unlike every Windows
// function, so the program's ProcAddress (WINAPI types only) cannot take them.
template <typename CdeclFunction>
CdeclFunction WineExport(const char* name)
{
    return reinterpret_cast<CdeclFunction>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), name)));
}
