/*
 * Keeps values in two levels of maps, by folded key path and then by folded name, so spellings
 * that differ in ASCII case share one entry. An open key is a number standing for the path's id;
 * the values are looked up again at each call and include what was put after the opening.
 */
#include "tests/support/memory/MemoryRegistry.h"

// Cuts backslashes at both ends and folds the rest behind the root's prefix: "\Software\App" of
// the current user becomes "HKCU\software\app".
String MemoryRegistry::KeyId(RegistryRoot root, const String& path)
{
    String trimmed = path;
    while (!trimmed.empty() && trimmed.front() == u'\\')
        trimmed.erase(trimmed.begin());
    while (!trimmed.empty() && trimmed.back() == u'\\')
        trimmed.pop_back();
    return (root == RegistryRoot::CurrentUser ? u"HKCU\\" : u"HKLM\\") + AsciiLowerCase(trimmed);
}

void MemoryRegistry::Put(RegistryRoot root, const String& path, const String& name, const RegistryValue& value)
{
    // Indexing makes a missing key. The name is kept as written beside the value.
    keys_[KeyId(root, path)][AsciiLowerCase(name)] = {name, value};
}

void MemoryRegistry::PutString(RegistryRoot root, const String& path, const String& name, const String& text)
{
    RegistryValue value;
    value.type = RegistryType::String;
    value.text = text;
    Put(root, path, name, value);
}

std::optional<RegistryValue> MemoryRegistry::Get(RegistryRoot root, const String& path, const String& name) const
{
    auto key = keys_.find(KeyId(root, path));
    if (key == keys_.end())
        return std::nullopt;
    auto value = key->second.find(AsciiLowerCase(name));
    if (value == key->second.end())
        return std::nullopt;
    return value->second.second;
}

bool MemoryRegistry::KeyExists(RegistryRoot root, const String& path) const
{
    return keys_.count(KeyId(root, path)) != 0;
}

RegistryService::Key MemoryRegistry::OpenKey(RegistryRoot root, const String& path, bool)
{
    const String id = KeyId(root, path);
    // 0 means no such key and is never handed out, as numbering starts at 1.
    if (!keys_.count(id))
        return 0;
    open_[next_] = id;
    return next_++;
}

std::optional<RegistryValue> MemoryRegistry::QueryValue(Key key, const String& name)
{
    auto open = open_.find(key);
    if (open == open_.end())
        return std::nullopt;
    auto& values = keys_[open->second];
    auto value = values.find(AsciiLowerCase(name));
    if (value == values.end())
        return std::nullopt;
    return value->second.second;
}

bool MemoryRegistry::DeleteValue(Key key, const String& name)
{
    auto open = open_.find(key);
    if (open == open_.end())
        return false;
    // The key stays when its last value goes, so KeyExists remains true.
    return keys_[open->second].erase(AsciiLowerCase(name)) != 0;
}

void MemoryRegistry::CloseKey(Key key)
{
    open_.erase(key);
}
