#include "platform/win32/SystemLibrary.h"

#include <string>

UniqueModule LoadSystemLibrary(const wchar_t* name)
{
    UniqueModule module(::LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    if (module)
        return module;
    // Windows 7 without KB2533623 rejects the search flag (ERROR_INVALID_PARAMETER); a full
    // System32 path gives the same guarantee there.
    wchar_t system[MAX_PATH];
    const UINT length = ::GetSystemDirectoryW(system, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return UniqueModule();
    const std::wstring path = std::wstring(system, length) + L"\\" + name;
    return UniqueModule(::LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
}
