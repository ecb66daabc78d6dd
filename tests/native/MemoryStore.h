#pragma once
// A WeChat store in memory for the domain's tests: the in-memory services installed as the
// platform, the folders the discoveries fill in cleared, and the places WeChat keeps its files.
#include <gtest/gtest.h>

#include "common/uCommon.h"
#include "store/WeChatFilesRoot.h"
#include "store/XWeChatFilesRoot.h"
#include "tests/support/memory/MemoryPlatform.h"

inline std::string U8(const String& s) { return ToUtf8(s); }
inline Bytes Utf8Bytes(const std::string& s) { return Bytes(s.begin(), s.end()); }
inline std::string BytesText(const Bytes& b) { return std::string(b.begin(), b.end()); }

class MemoryStoreTest : public ::testing::Test {
protected:
    static constexpr const char16_t* kShellFolders =
        u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
    static constexpr const char16_t* kWeChatKey = u"Software\\Tencent\\WeChat";

    MemoryPlatform p;
    const String base = u"D:\\Data";
    const String root = u"D:\\Data\\WeChat Files";

    MemoryStoreTest()
    {
        gWeChatFilesDir.clear();
        gXWeChatFilesDir.clear();
    }

    void ShellFolder(const String& name, const String& path)
    {
        p.registry.PutString(RegistryRoot::CurrentUser, kShellFolders, name, path);
    }
    // WeChat was told to save under this folder.
    void UseFileSavePath(const String& path) { p.registry.PutString(RegistryRoot::CurrentUser, kWeChatKey, u"FileSavePath", path); }
    String FileDir(const String& account) const { return root + u"\\" + account + u"\\FileStorage\\File"; }
    void AddAccount(const String& account, std::initializer_list<const char16_t*> months = {})
    {
        p.fs.MakeDir(FileDir(account));
        for (const char16_t* month : months)
            p.fs.MakeDir(FileDir(account) + u"\\" + month);
    }
};
