/*
 * Reads and deletes registry values through one key at a time, which RegistryKey hands back to the
 * service.
 */
#include "platform/Registry.h"

#include "text/Exception.h"

bool TRegistry::OpenKeyReadOnly(const String& path)
{
    // The old key goes first, so a failed open leaves none open and later reads give empty text.
    CloseKey();
    key_.Reset(Platform().registry->OpenKey(RootKey, path, false));
    return bool(key_);
}

bool TRegistry::OpenKey(const String& path)
{
    CloseKey();
    key_.Reset(Platform().registry->OpenKey(RootKey, path, writable_));
    return bool(key_);
}

String TRegistry::ReadString(const String& name)
{
    if (!key_)
        return String();
    auto value = Platform().registry->QueryValue(key_.Get(), name);
    if (!value)
        return String();
    // An absent value is empty text, but a DWord, for example, raises an error.
    if (value->type != RegistryType::String && value->type != RegistryType::ExpandString)
        throw ERegistryException(u"注册表值“" + name + u"”的数据类型无效。");
    return value->text;
}

bool TRegistry::DeleteValue(const String& name)
{
    return key_ && Platform().registry->DeleteValue(key_.Get(), name);
}

void TRegistry::CloseKey()
{
    key_.Reset();
}
