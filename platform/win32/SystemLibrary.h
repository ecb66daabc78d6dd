#pragma once
// The program runs elevated, so a DLL that is not loaded at start-up is taken from System32 and
// from nowhere else: never from the executable's folder or the current directory.
#include "platform/win32/Handles.h"

UniqueModule LoadSystemLibrary(const wchar_t* name);

// GetProcAddress cast to the function type the caller names.
template <typename Function>
Function ProcAddress(HMODULE module, const char* nameOrOrdinal)
{
    if (!module)
        return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module, nameOrOrdinal)));
}
