#include "platform/Registry.h"

#include "platform/Exception.h"

bool TRegistry::OpenKeyReadOnly(const String& path)
{
    CloseKey();
    key_ = Platform().registry->OpenKey(RootKey, path, false);
    return key_ != 0;
}

void TRegistry::CreateKey(const String& path)
{
    const RegistryService::Key created = Platform().registry->CreateKey(RootKey, path);
    if (created == 0)
        throw ERegistryException(u"Failed to create key " + path);
    Platform().registry->CloseKey(created);
}

bool TRegistry::OpenKey(const String& path, bool canCreate)
{
    CloseKey();
    RegistryService& registry = *Platform().registry;
    key_ = canCreate ? registry.CreateKey(RootKey, path) : registry.OpenKey(RootKey, path, writable_);
    return key_ != 0;
}

String TRegistry::ReadString(const String& name)
{
    if (key_ == 0)
        return String();
    auto value = Platform().registry->QueryValue(key_, name);
    if (!value)
        return String();
    if (value->type != RegistryType::String && value->type != RegistryType::ExpandString)
        throw ERegistryException(u"Invalid data type for '" + name + u"'");
    return value->text;
}

void TRegistry::WriteString(const String& name, const String& value)
{
    if (key_ == 0 || !Platform().registry->SetString(key_, name, value))
        throw ERegistryException(u"Failed to set data for '" + name + u"'");
}

bool TRegistry::DeleteValue(const String& name)
{
    return key_ != 0 && Platform().registry->DeleteValue(key_, name);
}

void TRegistry::CloseKey()
{
    if (key_ != 0)
        Platform().registry->CloseKey(key_);
    key_ = 0;
}
