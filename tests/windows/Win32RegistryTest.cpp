// The registry service against the real registry, in a scratch key under HKCU that each test
// makes and removes.
#include <gtest/gtest.h>

#include "platform/win32/Handles.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32Registry.h"

namespace {

// Stores values with the raw registry API and reads or deletes them through the service, so a
// mistake the service made both ways could not cancel itself out. The fixture gives each test its
// own key path, PutRaw and PutText fill that key, and Open returns a service key that the
// destructor closes. Values are put before Open is called, because PutRaw is what creates the key
// and the service answers 0 for a key that does not exist.
const String kScratchParent = u"Software\\QuenbrookTest";

class Win32RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name and the process id keep runs at the same time apart, as in
        // DeleteValue-4242. An id can come round again, so the tree is also cleared before the
        // test starts.
        path = kScratchParent + u"\\" + FromUtf8(info->name()) + u"-" + UIntToStr(::GetCurrentProcessId());
        ::RegDeleteTreeW(HKEY_CURRENT_USER, W(path).c_str());
    }
    void TearDown() override
    {
        ::RegDeleteTreeW(HKEY_CURRENT_USER, W(path).c_str());
        ::RegDeleteKeyW(HKEY_CURRENT_USER, W(kScratchParent).c_str());  // only goes when empty
    }

    // Stores a value the way another program might, bypassing the service.
    void PutRaw(const String& name, DWORD type, const void* data, DWORD size)
    {
        UniqueHKey key;
        // Opens the key if it is already there, so several puts in one test add to the same key. A
        // failed ASSERT here leaves only this helper; the test itself goes on.
        ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, W(path).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                    key.Receive(), nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(::RegSetValueExW(key.Get(), W(name).c_str(), 0, type, static_cast<const BYTE*>(data), size),
                  ERROR_SUCCESS);
    }
    void PutText(const String& name, DWORD type, const std::wstring& text, bool withNul = true)
    {
        // The size is in bytes, not characters: "MyDocument:" has 11 characters, so 22 bytes
        // without its NUL and 24 with it. Reading one past size() is fine, as c_str() ends in a
        // NUL.
        PutRaw(name, type, text.c_str(), static_cast<DWORD>((text.size() + (withNul ? 1 : 0)) * sizeof(wchar_t)));
    }

    // Opens the scratch key through the service, closing it when the test ends.
    RegistryService::Key Open(bool writable)
    {
        const RegistryService::Key key = registry.OpenKey(RegistryRoot::CurrentUser, path, writable);
        // 0 means the key did not open; it is returned for the test to assert on and not kept for
        // closing.
        if (key)
            opened.push_back(key);
        return key;
    }

    Win32Registry registry;
    String path;
    std::vector<RegistryService::Key> opened;

    // Runs after TearDown, so the tree is deleted while these keys are still open. The body runs
    // before the members are destroyed, so registry can still close them.
    ~Win32RegistryTest() override
    {
        for (const auto key : opened)
            registry.CloseKey(key);
    }
};

TEST_F(Win32RegistryTest, TextValuesReadBackAsStored)
{
    // The text with a NUL inside is built with its length, 7, since a bare literal would stop at
    // "abc". The last case stores 5001 characters with its NUL, 10002 bytes.
    struct Case {
        const char* what;
        DWORD type;
        std::wstring stored;
        bool withNul;
        RegistryType expectedType;
        String expectedText;
    } const cases[] = {
        {"plain text", REG_SZ, L"D:\\微信\\Data", true, RegistryType::String, u"D:\\微信\\Data"},
        {"empty text", REG_SZ, L"", true, RegistryType::String, u""},
        {"references stay unexpanded", REG_EXPAND_SZ, L"%USERPROFILE%\\Documents", true, RegistryType::ExpandString,
         u"%USERPROFILE%\\Documents"},
        {"stored without its NUL", REG_SZ, L"MyDocument:", false, RegistryType::String, u"MyDocument:"},
        {"text ends at the first NUL", REG_SZ, std::wstring(L"abc\0def", 7), true, RegistryType::String, u"abc"},
        {"longer than a first guess", REG_SZ, std::wstring(5000, L'x'), true, RegistryType::String, String(5000, u'x')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each turn overwrites the same value, so a case sees nothing of the one before.
        PutText(u"value", c.type, c.stored, c.withNul);
        const RegistryService::Key key = Open(false);
        ASSERT_NE(key, 0u);
        const auto value = registry.QueryValue(key, u"value");
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(value->type, c.expectedType);
        EXPECT_EQ(value->text, c.expectedText);
    }
}

TEST_F(Win32RegistryTest, OtherTypesComeWithTheirBytes)
{
    const DWORD number = 0x12345678;
    PutRaw(u"FileSavePath", REG_DWORD, &number, sizeof number);
    const std::uint8_t blob[] = {1, 2, 3};
    PutRaw(u"Blob", REG_BINARY, blob, sizeof blob);
    // The length 4 keeps both NULs, and PutText adds one more, which gives the empty string that
    // ends a REG_MULTI_SZ list.
    PutText(u"Multi", REG_MULTI_SZ, std::wstring(L"a\0b\0", 4));

    const RegistryService::Key key = Open(false);
    ASSERT_NE(key, 0u);
    const auto dword = registry.QueryValue(key, u"FileSavePath");
    ASSERT_TRUE(dword.has_value());
    EXPECT_EQ(dword->type, RegistryType::DWord);
    // The number's bytes in memory order, lowest first: 0x12345678 starts with 0x78.
    EXPECT_EQ(dword->raw, (Bytes{0x78, 0x56, 0x34, 0x12}));
    EXPECT_TRUE(dword->text.empty());

    const auto binary = registry.QueryValue(key, u"Blob");
    ASSERT_TRUE(binary.has_value());
    EXPECT_EQ(binary->type, RegistryType::Binary);
    EXPECT_EQ(binary->raw, (Bytes{1, 2, 3}));

    const auto multi = registry.QueryValue(key, u"multi");  // value names compare without case
    ASSERT_TRUE(multi.has_value());
    EXPECT_EQ(multi->type, RegistryType::Other);
}

TEST_F(Win32RegistryTest, DeleteValue)
{
    PutText(u"Marlowen", REG_SZ, L"\"C:\\Program Files\\Quenbrook.exe\" /AutoRun:wxid_a b");
    PutText(u"Other", REG_SZ, L"x");
    const RegistryService::Key key = Open(true);
    ASSERT_NE(key, 0u);

    EXPECT_TRUE(registry.DeleteValue(key, u"marlowen"));  // value names compare without case
    EXPECT_FALSE(registry.QueryValue(key, u"Marlowen").has_value());
    EXPECT_FALSE(registry.DeleteValue(key, u"Marlowen"));  // already gone: false, no error
    EXPECT_EQ(registry.QueryValue(key, u"Other")->text, u"x");
}

TEST_F(Win32RegistryTest, ALeadingBackslashMeansFromTheRoot)
{
    PutText(u"AppData", REG_SZ, L"C:\\Users\\u\\AppData\\Roaming");
    // Open passes the path without the backslash, so the key is opened directly here and handed to
    // the destructor by hand below.
    const RegistryService::Key key = registry.OpenKey(RegistryRoot::CurrentUser, u"\\" + path, false);
    ASSERT_NE(key, 0u);
    opened.push_back(key);
    EXPECT_EQ(registry.QueryValue(key, u"AppData")->text, u"C:\\Users\\u\\AppData\\Roaming");
}

TEST_F(Win32RegistryTest, MissingKeysAndValues)
{
    EXPECT_EQ(registry.OpenKey(RegistryRoot::CurrentUser, path + u"\\missing", false), 0u);
    // Asking for write access does not create the key either.
    EXPECT_EQ(registry.OpenKey(RegistryRoot::CurrentUser, path + u"\\missing", true), 0u);
    PutText(u"present", REG_SZ, L"x");
    const RegistryService::Key key = Open(false);
    ASSERT_NE(key, 0u);
    EXPECT_FALSE(registry.QueryValue(key, u"absent").has_value());
    // No key open: nothing to read or delete.
    EXPECT_FALSE(registry.QueryValue(0, u"present").has_value());
    EXPECT_FALSE(registry.DeleteValue(0, u"present"));
}

TEST_F(Win32RegistryTest, AKeyOpenedForReadingRefusesWrites)
{
    PutText(u"Personal", REG_SZ, L"C:\\Users\\u\\Documents");
    const RegistryService::Key readOnly = Open(false);
    ASSERT_NE(readOnly, 0u);
    // The refusal comes back as false, the same answer as for a missing value, so the next line
    // checks that the value is still there.
    EXPECT_FALSE(registry.DeleteValue(readOnly, u"Personal"));
    EXPECT_EQ(registry.QueryValue(readOnly, u"Personal")->text, u"C:\\Users\\u\\Documents");

    const RegistryService::Key writable = Open(true);
    ASSERT_NE(writable, 0u);
    EXPECT_TRUE(registry.DeleteValue(writable, u"Personal"));
    // The key opened earlier for reading sees the deletion, as it reads the registry's present
    // state and not a copy.
    EXPECT_FALSE(registry.QueryValue(readOnly, u"Personal").has_value());
}

TEST_F(Win32RegistryTest, TheMachineRootIsReachable)
{
    // Opened for reading only, which needs no administrator rights.
    const RegistryService::Key key =
        registry.OpenKey(RegistryRoot::LocalMachine, u"\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion", false);
    ASSERT_NE(key, 0u);
    opened.push_back(key);
    const auto programs = registry.QueryValue(key, u"ProgramFilesDir");
    ASSERT_TRUE(programs.has_value());
    EXPECT_FALSE(programs->text.empty());
}

}  // namespace
