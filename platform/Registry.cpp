#include "platform/Registry.h"

#include "platform/Exception.h"

bool TRegistry::OpenKeyReadOnly(const String& path)
{
    CloseKey();
    key_.Reset(Platform().registry->OpenKey(RootKey, path, false));
    return bool(key_);
}

void TRegistry::CreateKey(const String& path)
{
    const RegistryKey created(Platform().registry->CreateKey(RootKey, path));
    if (!created)
        throw ERegistryException(u"Failed to create key " + path);
}

bool TRegistry::OpenKey(const String& path, bool canCreate)
{
    CloseKey();
    RegistryService& registry = *Platform().registry;
    key_.Reset(canCreate ? registry.CreateKey(RootKey, path) : registry.OpenKey(RootKey, path, writable_));
    return bool(key_);
}

String TRegistry::ReadString(const String& name)
{
    if (!key_)
        return String();
    auto value = Platform().registry->QueryValue(key_.Get(), name);
    if (!value)
        return String();
    if (value->type != RegistryType::String && value->type != RegistryType::ExpandString)
        throw ERegistryException(u"Invalid data type for '" + name + u"'");
    return value->text;
}

void TRegistry::WriteString(const String& name, const String& value)
{
    if (!key_ || !Platform().registry->SetString(key_.Get(), name, value))
        throw ERegistryException(u"Failed to set data for '" + name + u"'");
}

bool TRegistry::DeleteValue(const String& name)
{
    return key_ && Platform().registry->DeleteValue(key_.Get(), name);
}

void TRegistry::CloseKey()
{
    key_.Reset();
}
