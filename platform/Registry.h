#pragma once
// The registry accessor: one open key at a time, as the class library's accessor works.
#include "platform/Services.h"

class TRegistry {
public:
    explicit TRegistry(bool fullAccess = false) : writable_(fullAccess) {}
    ~TRegistry() { CloseKey(); }
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    RegistryRoot RootKey = RegistryRoot::CurrentUser;

    bool OpenKeyReadOnly(const String& path);
    // An existing key counts as created; one that cannot be created raises "Failed to create key <path>".
    void CreateKey(const String& path);
    // Opens the key, creating it when asked; false when it cannot be opened or created.
    bool OpenKey(const String& path, bool canCreate);
    // REG_SZ and REG_EXPAND_SZ as stored; empty when absent or no key is open;
    // any other type raises "Invalid data type for '<name>'".
    String ReadString(const String& name);
    // Raises "Failed to set data for '<name>'" when the value cannot be written.
    void WriteString(const String& name, const String& value);
    bool DeleteValue(const String& name);
    void CloseKey();

private:
    bool writable_;
    RegistryService::Key key_ = 0;
};
