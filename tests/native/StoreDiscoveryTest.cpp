// Where the two stores are found: WeChat's configuration file, its registry value, the Documents
// folder, and WeChat 4's own configuration file; what each makes of bad input.
#include "text/Encoding.h"
#include "text/Exception.h"
#include "store/StoreRoots.h"
#include "tests/native/MemoryStore.h"

namespace {

const String kAppData = u"C:\\Users\\me\\AppData\\Roaming";
// The discovery reaches this file through the "AppData" registry value, so a test needs that value
// as well as the file.
const String kConfigFile = kAppData + u"\\Tencent\\WeChat\\All Users\\config\\3ebffe94.ini";
const String kXConfigFile = kAppData + u"\\Tencent\\xwechat\\config\\51a1fffea11325a1e4104c6b3de47af7.ini";
const String kDocuments = u"C:\\Users\\me\\Documents";
const String kDefaultXRoot = kDocuments + u"\\xwechat_files";

Bytes AnsiBytes(const String& text) { return TEncoding::ANSI()->GetBytes(text); }
Bytes Utf8(const String& text) { return TEncoding::UTF8()->GetBytes(text); }
// The mark is taken by value and the data appended to that copy, so the caller's bytes stay as
// they were.
Bytes WithMark(Bytes mark, const Bytes& data)
{
    mark.insert(mark.end(), data.begin(), data.end());
    return mark;
}
Bytes Utf16LeWithMark(const String& text) { return WithMark({0xFF, 0xFE}, TEncoding::Unicode()->GetBytes(text)); }
Bytes Utf8WithMark(const String& text) { return WithMark({0xEF, 0xBB, 0xBF}, Utf8(text)); }
Bytes Plus(Bytes data, std::initializer_list<std::uint8_t> tail)
{
    data.insert(data.end(), tail);
    return data;
}
// Whole lines are appended until the total is reached, so the result may overshoot by up to one
// line less a byte, which the reserve allows for. With 1013-byte lines and a total of 10,485,760
// it makes 10,352 lines, or 10,486,576 bytes. The line must not be empty, or the loop would not
// end.
Bytes Repeated(const std::string& line, std::size_t total)
{
    Bytes bytes;
    bytes.reserve(total + line.size());
    while (bytes.size() < total)
        bytes.insert(bytes.end(), line.begin(), line.end());
    return bytes;
}

}  // namespace

// Tests the lookup that leaves its answer in the global gWeChatFilesDir. Folders, registry values
// and the configuration file are put into the in-memory platform first, then Discover runs the
// lookup and hands back the global as UTF-8.
class WeChatFilesDiscoveryTest : public MemoryStoreTest {
protected:
    // Sets the registry value along with the file, because the file's path is built from AppData.
    // A second call replaces the content, which lets one test run through many files.
    void ConfigFile(const Bytes& content)
    {
        ShellFolder(u"AppData", kAppData);
        p.fs.MakeFile(kConfigFile, 0x20, content);
    }
    // Clearing the global first keeps the answer of an earlier case from passing for this one. It
    // also means that a lookup that raises leaves an empty string for the caller to check.
    std::string Discover()
    {
        gWeChatFilesDir.clear();
        FindWeChatFilesDir();
        return U8(gWeChatFilesDir);
    }
};

TEST_F(WeChatFilesDiscoveryTest, ConfigurationFileLines)
{
    p.fs.MakeDir(u"E:\\First\\WeChat Files");
    p.fs.MakeDir(u"E:\\Second\\WeChat Files");
    // This folder exists but holds no "WeChat Files", so a line naming it has to be passed over.
    p.fs.MakeDir(u"E:\\Empty");
    // The two blanks belong to the folder's name. If the line were trimmed, E:\Spaced would not be
    // found and the next line, E:\First, would win.
    p.fs.MakeDir(u"E:\\Spaced  \\WeChat Files");
    p.fs.MakeDir(u"E:\\微信文件\\WeChat Files");
    // The fallback differs from E:\First, so a case where a later line should be used cannot be
    // satisfied by the registry.
    UseFileSavePath(u"E:\\Second");
    // A line of 1,048,579 bytes that names no folder. It must be passed over without hiding the
    // line after it.
    const std::string megabyteLine = "E:\\" + std::string(1 << 20, 'x');
    struct Case {
        const char* name;
        Bytes file;
        const char* expected;
    } const cases[] = {
        {"the first usable line wins", AnsiBytes(u"E:\\First\r\nE:\\Second\r\n"), "E:\\First\\WeChat Files"},
        {"none usable: FileSavePath", AnsiBytes(u"\r\n   \r\nE:\\Empty\r\nMyDocument:\r\n"), "E:\\Second\\WeChat Files"},
        {"kept with its spaces", AnsiBytes(u"E:\\Spaced  \nE:\\First"), "E:\\Spaced  \\WeChat Files"},
        {"a lone CR is dropped", AnsiBytes(u"E:\\Fi\rrst\r\n"), "E:\\First\\WeChat Files"},
        {"1A ends the file", AnsiBytes(u"E:\\Second\x1A\r\nE:\\First\r\n"), "E:\\Second\\WeChat Files"},
        {"in the ANSI code page", AnsiBytes(u"E:\\微信文件\r\n"), "E:\\微信文件\\WeChat Files"},
        // Ten megabytes of lines that name no folder, the usable one last.
        {"10 MB, the usable line last",
         [] {
             Bytes b = Repeated("E:\\Missing\\" + std::string(1000, 'm') + "\r\n", 10 << 20);
             const std::string last = "E:\\First\r\n";
             b.insert(b.end(), last.begin(), last.end());
             return b;
         }(),
         "E:\\First\\WeChat Files"},
        {"a single 1 MB line", Utf8Bytes(megabyteLine), "E:\\Second\\WeChat Files"},
        {"a 1 MB line, then the usable one", Utf8Bytes(megabyteLine + "\r\nE:\\First"), "E:\\First\\WeChat Files"},
    };
    // The folders and FileSavePath stay in place for the whole loop; ConfigFile changes the file's
    // content, so the expected folder depends on that content alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigFile(c.file);
        EXPECT_EQ(Discover(), c.expected);
        EXPECT_TRUE(p.fs.Content(kConfigFile) == c.file) << "WeChat's file is only read";
    }
}

// No configuration file and no AppData value are set here, so the search goes straight to
// FileSavePath. The shell's Documents and the registry's Personal are different folders, which
// shows the source of each answer: the marker leads to the first, an unusable value to the second.
// E:\Data has no "WeChat Files" inside and is still accepted, whereas E:\Missing is not, so it is
// the named folder itself that must exist.
TEST_F(WeChatFilesDiscoveryTest, FileSavePathAndTheDocumentsFolder)
{
    p.fs.MakeDir(u"E:\\Data");
    p.fs.MakeDir(kDocuments);
    p.shell.documents = kDocuments;
    struct Case {
        // No value at all is a case of its own, in which FileSavePath is not put into the
        // registry.
        std::optional<const char16_t*> fileSavePath;
        const char* expected;
    } const cases[] = {
        {u"E:\\Data", "E:\\Data\\WeChat Files"},
        {u"E:\\Data\\\\", "E:\\Data\\WeChat Files"},
        {u"mydocument:", "C:\\Users\\me\\Documents\\WeChat Files"},
        {u"MyDocument:", "C:\\Users\\me\\Documents\\WeChat Files"},
        {u"MyDocument:\\x", "C:\\Users\\me\\Personal\\WeChat Files"},  // only the whole marker counts
        {u"E:\\Missing", "C:\\Users\\me\\Personal\\WeChat Files"},
        {std::nullopt, "C:\\Users\\me\\Personal\\WeChat Files"},
        {u"\\\\server\\share", "C:\\Users\\me\\Personal\\WeChat Files"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileSavePath ? U8(*c.fileSavePath) : "absent");
        // Starts from an empty registry, or the "absent" case would still see the FileSavePath of
        // the case before it. Personal has to be set again after this.
        p.registry = MemoryRegistry();
        ShellFolder(u"Personal", u"C:\\Users\\me\\Personal");
        if (c.fileSavePath)
            UseFileSavePath(*c.fileSavePath);
        EXPECT_EQ(Discover(), c.expected);
    }
    // With both last resorts gone the marker leads nowhere, and the answer is an empty string, not
    // an error.
    p.shell.documents.reset();
    p.registry = MemoryRegistry();
    UseFileSavePath(u"MyDocument:");
    EXPECT_EQ(Discover(), "") << "no Documents folder and no Personal value";
}

// The file's line and FileSavePath both lead to a folder that exists, so a lookup that ignored the
// lock and went on to the registry would find it. The test requires the error instead, with the
// path and the system's reason in its message, and an empty global.
TEST_F(WeChatFilesDiscoveryTest, AnUnreadableConfigurationFileIsTheFileError)
{
    p.fs.MakeDir(u"E:\\Found\\WeChat Files");
    UseFileSavePath(u"E:\\Found");
    ConfigFile(Utf8Bytes("E:\\Found\r\n"));
    p.fs.SetLocked(kConfigFile, true);
    try {
        FindWeChatFilesDir();
        FAIL() << "no error";
    } catch (const EInOutError& error) {
        EXPECT_EQ(U8(error.Message()), U8(u"无法打开文件“" + kConfigFile + u"”\r\n" + kReasonSharingViolation));
    }
    EXPECT_EQ(U8(gWeChatFilesDir), "");
}

// Each value is read only when the sources before it gave nothing; one of another type than text
// ends the discovery, and nothing is written back.
TEST_F(WeChatFilesDiscoveryTest, RegistryValuesOfTheWrongType)
{
    struct Source {
        const char16_t* name;
        const char16_t* key;
    } const sources[] = {{u"AppData", kShellFolders}, {u"FileSavePath", kWeChatKey}, {u"Personal", kShellFolders}};
    // The bytes of the third value spell "E:" in UTF-16LE followed by zeros. Text-like content
    // does not help: the type alone decides that it is refused.
    const RegistryValue values[] = {
        {RegistryType::DWord, u"", {1, 0, 0, 0}},
        {RegistryType::Binary, u"", {0xDE, 0xAD, 0xBE, 0xEF}},
        {RegistryType::Other, u"", {'E', 0, ':', 0, 0, 0, 0, 0}},
    };
    p.fs.MakeDir(kDocuments + u"\\WeChat Files\\wxid_doc\\FileStorage\\File");
    for (const Source& source : sources) {
        for (const RegistryValue& value : values) {
            SCOPED_TRACE(U8(source.name) + " of type " + std::to_string(int(value.type)));
            p.registry = MemoryRegistry();
            // Every other value is good text that leads nowhere but the Documents folder.
            ShellFolder(u"Personal", kDocuments);
            // Must follow the good Personal value: when Personal is the source under test, this
            // replaces it. For the other two sources the good value stays, so a lookup that
            // skipped the bad one would end in Documents and raise nothing.
            p.registry.Put(RegistryRoot::CurrentUser, source.key, source.name, value);
            try {
                Discover();
                ADD_FAILURE() << "no error";
            } catch (const Exception& error) {
                EXPECT_EQ(U8(error.Message()), U8(String(u"注册表值“") + source.name + u"”的数据类型无效。"));
            }
            EXPECT_EQ(U8(gWeChatFilesDir), "");
            EXPECT_EQ(p.registry.Get(RegistryRoot::CurrentUser, source.key, source.name)->raw, value.raw)
                << "nothing is written back";
        }
    }
    // The control case: the same store with good values.
    p.registry = MemoryRegistry();
    // Shows that the errors above came from the bad values, since the same folders with a text
    // value give an answer.
    ShellFolder(u"Personal", kDocuments);
    EXPECT_EQ(Discover(), "C:\\Users\\me\\Documents\\WeChat Files");
}

// Tests the lookup for WeChat 4, which returns its answer from FindXWeChatFilesDir. The
// constructor supplies Documents and AppData, so each test starts with a default root and a known
// place for the configuration file; the file itself exists after a call to Config.
class XWeChatFilesDiscoveryTest : public MemoryStoreTest {
protected:
    XWeChatFilesDiscoveryTest()
    {
        p.shell.documents = kDocuments;
        ShellFolder(u"AppData", kAppData);
    }
    void Config(const Bytes& data) { p.fs.MakeFile(kXConfigFile, 0x20, data); }
};

// The default root and the moved root both exist, so the answer tells whether the file's text was
// accepted. Cleaning takes off more than one layer: "E:\Moved \\" loses its backslashes and then
// the blank before them, giving E:\Moved. Zeros are dropped at the end only; "E:\Moved", a zero
// and "x" would give the moved root if the text were cut at the zero, but the default is expected.
TEST_F(XWeChatFilesDiscoveryTest, FromTheConfigurationFile)
{
    p.fs.MakeDir(u"E:\\Moved\\xwechat_files");
    p.fs.MakeDir(u"E:\\Empty");
    p.fs.MakeDir(kDefaultXRoot);
    p.fs.MakeDir(u"E:\\微信\\xwechat_files");
    const std::string moved = "E:\\Moved\\xwechat_files";
    const std::string byDefault = U8(kDefaultXRoot);
    struct Case {
        const char* name;
        std::optional<Bytes> file;  // none: no configuration file
        std::string expected;
    } const cases[] = {
        {"no configuration file", std::nullopt, byDefault},
        {"UTF-16LE with mark", Utf16LeWithMark(u"E:\\Moved"), moved},
        {"UTF-16LE, trailing NULs", Plus(Utf16LeWithMark(u"E:\\Moved"), {0, 0, 0, 0}), moved},
        {"UTF-8 with mark", Utf8WithMark(u"E:\\Moved"), moved},
        {"UTF-8 without mark", Utf8(u"E:\\Moved"), moved},
        {"UTF-8, other than ASCII", Utf8(u"E:\\微信"), "E:\\微信\\xwechat_files"},
        {"trailing NULs", Plus(Utf8(u"E:\\Moved"), {0, 0, 0}), moved},
        {"trailing CR/LF and blanks", Utf8(u"E:\\Moved \r\n"), moved},
        {"in double quotes", Utf8(u"\"E:\\Moved\"\r\n"), moved},
        {"trailing backslash", Utf8(u"E:\\Moved\\"), moved},
        {"a blank before the trailing backslashes", Utf8(u"E:\\Moved \\\\"), moved},
        {"a share with a trailing backslash", Utf8(u"\\\\nas\\wechat\\"), "\\\\nas\\wechat\\xwechat_files"},
        {"MyDocument:", Utf8(u"MyDocument:"), byDefault},
        {"mydocument: in quotes with NULs", Plus(Utf8(u"\"mydocument:\""), {0}), byDefault},
        {"folder without xwechat_files", Utf8(u"E:\\Empty"), byDefault},
        {"missing folder", Utf8(u"E:\\Missing"), byDefault},
        {"empty file", Bytes{}, byDefault},
        {"only NULs", Bytes{0, 0, 0, 0}, byDefault},
        {"bytes that are no UTF-8", Bytes{0xC3, 0x28, 0xFF, 0x80}, byDefault},
        {"an inner NUL cuts nothing short", Plus(Utf8(u"E:\\Moved"), {0, 'x'}), byDefault},
        {"a lone quote", Utf8(u"\"E:\\Moved"), byDefault},
    };
    // The share's two leading backslashes must survive the trimming, or this folder would not be
    // found.
    p.fs.MakeDir(u"\\\\nas\\wechat\\xwechat_files");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed before each case so that "no configuration file" does not depend on its place in
        // the table.
        p.fs.Remove(kXConfigFile);
        if (c.file)
            Config(*c.file);
        EXPECT_EQ(U8(FindXWeChatFilesDir()), c.expected);
    }
}

// Unlike the "WeChat Files" lookup, this one answers a locked file or a value of the wrong type
// with the default root and raises nothing. The default root is not created in this test, so it is
// returned without having to exist.
TEST_F(XWeChatFilesDiscoveryTest, FallsBackQuietlyWhenNothingCanBeRead)
{
    p.fs.MakeDir(u"E:\\Moved\\xwechat_files");
    Config(Utf8(u"E:\\Moved"));
    p.fs.SetLocked(kXConfigFile, true);
    EXPECT_EQ(U8(FindXWeChatFilesDir()), U8(kDefaultXRoot)) << "an unreadable file";

    // Unlocked again so that the wrong AppData type is the one thing that keeps the file, which
    // names a good folder, from being used.
    p.fs.SetLocked(kXConfigFile, false);
    p.registry.Put(RegistryRoot::CurrentUser, kShellFolders, u"AppData", RegistryValue{RegistryType::DWord, u"", {1, 0, 0, 0}});
    EXPECT_EQ(U8(FindXWeChatFilesDir()), U8(kDefaultXRoot)) << "an AppData value of the wrong type";

    // The answer must be the same path as before, with a single backslash before "xwechat_files".
    p.shell.documents = kDocuments + u"\\";
    EXPECT_EQ(U8(FindXWeChatFilesDir()), U8(kDefaultXRoot)) << "Documents with a trailing backslash";
    p.shell.documents.reset();
    EXPECT_EQ(U8(FindXWeChatFilesDir()), "") << "no Documents folder";
}

// Asked for Documents, the shell rewrites "Shell Folders\Personal"; the "WeChat Files" discovery
// reads that value, so WeChat 4's lookup, which asks the shell, must not come before it.
TEST_F(XWeChatFilesDiscoveryTest, BothStoresAndTheOrderOfTheirLookups)
{
    // Differs from the shell's Documents, and both folders hold a "WeChat Files" store. Were the
    // shell asked first, Personal would be rewritten and the first expectation would get the store
    // under Documents.
    const String personal = u"C:\\personal";
    p.fs.MakeDir(personal + u"\\WeChat Files\\wxid_pers01\\FileStorage\\File\\2024-05");
    p.fs.MakeDir(kDocuments + u"\\WeChat Files\\wxid_doc001\\FileStorage\\File\\2024-05");
    p.fs.MakeDir(kDefaultXRoot + u"\\wxid_x4_0001\\msg\\file");
    ShellFolder(u"Personal", personal);
    FindStoreRoots();
    EXPECT_EQ(U8(gWeChatFilesDir), "C:\\personal\\WeChat Files");
    EXPECT_EQ(U8(gXWeChatFilesDir), U8(kDefaultXRoot));
}

// A "WeChat Files" discovery that raises still leaves WeChat 4's store known.
TEST_F(XWeChatFilesDiscoveryTest, ADiscoveryThatRaisesStillFindsWeChat4sStore)
{
    p.fs.MakeDir(kDefaultXRoot + u"\\wxid_x4_0001\\msg\\file");
    p.registry.Put(RegistryRoot::CurrentUser, kWeChatKey, u"FileSavePath", RegistryValue{RegistryType::DWord, u"", {1, 0, 0, 0}});
    // The error still reaches the caller, so the second lookup has to be done before it leaves
    // FindStoreRoots.
    EXPECT_THROW(FindStoreRoots(), Exception);
    EXPECT_EQ(U8(gWeChatFilesDir), "");
    EXPECT_EQ(U8(gXWeChatFilesDir), U8(kDefaultXRoot));
}
