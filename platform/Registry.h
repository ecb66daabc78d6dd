#pragma once
// The registry accessor: one open key at a time, as the class library's accessor works.
#include "platform/Services.h"
#include "platform/UniqueHandle.h"

// A key opened through the registry service goes back to it.
struct RegistryKeyTraits {
    static RegistryService::Key Invalid() { return 0; }
    static void Close(RegistryService::Key key) { Platform().registry->CloseKey(key); }
};
using RegistryKey = UniqueHandleOf<RegistryService::Key, RegistryKeyTraits>;

class TRegistry {
public:
    explicit TRegistry(bool fullAccess = false) : writable_(fullAccess) {}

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
    RegistryKey key_;
};
