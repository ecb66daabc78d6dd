#include "platform/win32/SystemLibrary.h"

#include <string>

UniqueModule LoadSystemLibrary(const wchar_t* name)
{
    // Always by the full System32 path: a bare name also matches a module of that name that is
    // already in the process from anywhere else, and the loader then hands that one back without
    // searching. Wine's own user32 imports version.dll, so a copy planted beside the program is
    // in the process before its first instruction there.
    wchar_t system[MAX_PATH];
    const UINT length = ::GetSystemDirectoryW(system, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return UniqueModule();
    const std::wstring path = std::wstring(system, length) + L"\\" + name;
    UniqueModule module(::LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    if (module)
        return module;
    // Windows 7 without KB2533623 rejects the search flag (ERROR_INVALID_PARAMETER); there the
    // DLL's own dependencies are looked for beside it, in System32, first.
    return UniqueModule(::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
}
