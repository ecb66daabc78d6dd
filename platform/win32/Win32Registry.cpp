#include "platform/win32/Win32Registry.h"

#include "platform/win32/Handles.h"
#include "platform/win32/WideText.h"

namespace {

HKEY RootHandle(RegistryRoot root)
{
    return root == RegistryRoot::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

// A leading backslash means "from the root"; the API wants the path without it.
std::wstring SubKey(const String& path)
{
    std::wstring key = W(path);
    if (!key.empty() && key.front() == L'\\')
        key.erase(0, 1);
    return key;
}

HKEY AsHKey(RegistryService::Key key) { return reinterpret_cast<HKEY>(key); }
RegistryService::Key AsKey(HKEY key) { return reinterpret_cast<RegistryService::Key>(key); }

RegistryType TypeOf(DWORD type)
{
    switch (type) {
    case REG_SZ: return RegistryType::String;
    case REG_EXPAND_SZ: return RegistryType::ExpandString;
    case REG_DWORD: return RegistryType::DWord;
    case REG_BINARY: return RegistryType::Binary;
    default: return RegistryType::Other;
    }
}

}  // namespace

RegistryService::Key Win32Registry::OpenKey(RegistryRoot root, const String& path, bool writable)
{
    UniqueHKey key;
    if (::RegOpenKeyExW(RootHandle(root), SubKey(path).c_str(), 0, writable ? KEY_ALL_ACCESS : KEY_READ,
                        key.Receive()) != ERROR_SUCCESS)
        return 0;
    return AsKey(key.Release());
}

std::optional<RegistryValue> Win32Registry::QueryValue(Key key, const String& name)
{
    if (key == 0)
        return std::nullopt;
    const std::wstring valueName = W(name);
    DWORD type = REG_NONE;
    Bytes data;
    LSTATUS status = ERROR_MORE_DATA;
    // The value can grow between the size query and the read; ask again until it fits.
    while (status == ERROR_MORE_DATA) {
        DWORD size = 0;
        status = ::RegQueryValueExW(AsHKey(key), valueName.c_str(), nullptr, &type, nullptr, &size);
        if (status != ERROR_SUCCESS)
            return std::nullopt;
        data.resize(size);
        status = ::RegQueryValueExW(AsHKey(key), valueName.c_str(), nullptr, &type, data.data(), &size);
        if (status == ERROR_SUCCESS)
            data.resize(size);
    }
    if (status != ERROR_SUCCESS)
        return std::nullopt;

    RegistryValue value;
    value.type = TypeOf(type);
    if (value.type == RegistryType::String || value.type == RegistryType::ExpandString) {
        // Stored text ends at its terminating NUL, which may be missing; an odd last byte is
        // no code unit.
        String text = FromUtf16Le(data.data(), data.size());
        text.resize(std::char_traits<char16_t>::length(text.c_str()));
        value.text = text;
    } else {
        value.raw = data;
    }
    return value;
}

bool Win32Registry::DeleteValue(Key key, const String& name)
{
    return key != 0 && ::RegDeleteValueW(AsHKey(key), W(name).c_str()) == ERROR_SUCCESS;
}

void Win32Registry::CloseKey(Key key)
{
    UniqueHKey closing(AsHKey(key));
}
