#pragma once
#include "platform/Services.h"

// Keys handed out are the HKEYs themselves; the caller closes each with CloseKey.
class Win32Registry : public RegistryService {
public:
    Key OpenKey(RegistryRoot root, const String& path, bool writable) override;
    std::optional<RegistryValue> QueryValue(Key key, const String& name) override;
    bool DeleteValue(Key key, const String& name) override;
    void CloseKey(Key key) override;
};
