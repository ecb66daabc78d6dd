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
    // Opens an existing key with the access given at construction; false when it cannot be opened.
    bool OpenKey(const String& path);
    // REG_SZ and REG_EXPAND_SZ as stored; empty when absent or no key is open;
    // any other type raises an error naming the value.
    String ReadString(const String& name);
    bool DeleteValue(const String& name);
    void CloseKey();

private:
    bool writable_;
    RegistryKey key_;
};
