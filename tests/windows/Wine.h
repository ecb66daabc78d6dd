#pragma once
// Whether the tests run under Wine, for the few checks of behaviour that Wine does not have.
#include <windows.h>

inline bool RunningOnWine()
{
    return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}
