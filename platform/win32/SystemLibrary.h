#pragma once
// The program runs elevated, so a DLL that is not loaded at start-up is taken from System32 and
// from nowhere else: never from the executable's folder or the current directory.
#include "platform/win32/Handles.h"
#include "platform/win32/WinApiFunction.h"

UniqueModule LoadSystemLibrary(const wchar_t* name);

// GetProcAddress cast to the function type the caller names: the one place where a procedure's
// address becomes a function pointer. The cast itself cannot tell whether the type is the
// function's real one, so the type must at least carry the convention every exported Windows
// function has; a raw cast elsewhere is refused by the i686 build (-Werror=cast-function-type).
template <typename Function>
Function ProcAddress(HMODULE module, const char* nameOrOrdinal)
{
    static_assert(IsWinApiFunction<Function>::value,
                  "ProcAddress: the function type must carry the Windows calling convention (WINAPI)");
    if (!module)
        return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(module, nameOrOrdinal)));
}
