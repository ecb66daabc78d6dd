#pragma once
#include <map>

#include "platform/Services.h"

// Keys and values in memory; names compared without regard to ASCII case, as the registry does.
class MemoryRegistry : public RegistryService {
public:
    void Put(RegistryRoot root, const String& path, const String& name, const RegistryValue& value);
    void PutString(RegistryRoot root, const String& path, const String& name, const String& text);
    std::optional<RegistryValue> Get(RegistryRoot root, const String& path, const String& name) const;
    bool KeyExists(RegistryRoot root, const String& path) const;

    Key OpenKey(RegistryRoot root, const String& path, bool writable) override;
    std::optional<RegistryValue> QueryValue(Key key, const String& name) override;
    bool DeleteValue(Key key, const String& name) override;
    void CloseKey(Key key) override;

private:
    static String KeyId(RegistryRoot root, const String& path);
    std::map<String, std::map<String, std::pair<String, RegistryValue>>> keys_;  // folded id -> folded name -> (name, value)
    std::map<Key, String> open_;
    Key next_ = 1;
};
