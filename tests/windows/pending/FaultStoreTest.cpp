// Bad input from WeChat's side: its configuration file, its registry values and the folder
// names under "WeChat Files".
#include "platform/Encoding.h"
#include "settings/AutoRun.h"
#include "store/Accounts.h"
#include "tests/native/AppFixture.h"
#include "tests/native/CommandLine.h"
#include "tests/native/TaskXml.h"

namespace {
const String kShellFolders = u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const String kAppData = u"C:\\Users\\me\\AppData\\Roaming";
const String kConfigFile = u"C:\\Users\\me\\AppData\\Roaming\\Tencent\\WeChat\\All Users\\config\\3ebffe94.ini";
const String kIni = u"C:\\Program Files\\Quenbrook\\Quenbrook.ini";

Bytes Repeated(const std::string& line, std::size_t total)
{
    Bytes bytes;
    bytes.reserve(total + line.size());
    while (bytes.size() < total)
        bytes.insert(bytes.end(), line.begin(), line.end());
    return bytes;
}

Bytes operator+(Bytes a, const std::string& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
}  // namespace

class FaultStoreTest : public AppTest {
protected:
    void Restart()
    {
        Application.Reset();
        gMemIni.reset();
        gWeChatFilesDir.clear();
        Boxes().clear();
        p.windows.queue.clear();
    }
    // A settings file whose values show whether start-up got as far as loading it.
    void SettingsThatShowLoading()
    {
        p.fs.MakeFile(kIni, 0x20, FromUtf8Bytes("[Main]\r\nReadOnly=0\r\nHide=1\r\n"));
    }
    bool SettingsLoaded() { return !F().chk_ReadOnly.Checked() && F().chk_Hide.Checked(); }
    std::vector<String> Items() { return F().cbb_WxIDList.Items(); }
};

TEST_F(FaultStoreTest, WeChatConfigurationFile)
{
    p.registry.PutString(RegistryRoot::CurrentUser, kShellFolders, u"AppData", kAppData);
    p.fs.MakeDir(u"E:\\Found\\WeChat Files\\wxid_found\\FileStorage\\File\\2024-05");
    p.fs.MakeDir(u"E:\\Saved\\WeChat Files\\wxid_saved\\FileStorage\\File");
    UseFileSavePath(u"E:\\Saved");
    SettingsThatShowLoading();
    const std::string megabyteLine = "E:\\" + std::string(1 << 20, 'x');

    struct Case {
        const char* name;
        Bytes content;
        bool locked;
        std::string box;   // empty: none
        std::string root;  // gWeChatFilesDir afterwards
    } cases[] = {
        {"cannot be opened", FromUtf8Bytes("E:\\Found\r\n"), true,
         U8(u"无法打开文件“" + kConfigFile + u"”\r\n" + kReasonSharingViolation + u"."), ""},
        // Ten megabytes of lines that name no folder, the usable one last.
        {"10 MB, the usable line last", Repeated("E:\\Missing\\" + std::string(1000, 'm') + "\r\n", 10 << 20) +
                                            "E:\\Found\r\n",
         false, "", "E:\\Found\\WeChat Files"},
        {"a single 1 MB line", FromUtf8Bytes(megabyteLine), false, "", "E:\\Saved\\WeChat Files"},
        {"a 1 MB line, then the usable one", FromUtf8Bytes(megabyteLine + "\r\nE:\\Found"), false, "",
         "E:\\Found\\WeChat Files"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        p.fs.MakeFile(kConfigFile, 0x20, c.content);
        p.fs.SetLocked(kConfigFile, c.locked);
        Start({u"/AutoRun:wxid_found"});

        EXPECT_EQ(Boxes().empty() ? "" : LastBoxText(), c.box);
        EXPECT_EQ(U8(gWeChatFilesDir), c.root);
        EXPECT_NE(frmAbout, nullptr);
        if (!c.box.empty()) {
            EXPECT_EQ(U8(Boxes().back().caption), "Quenbrook");
            EXPECT_EQ(Boxes().back().flags, 0x10u);
            // The later steps were skipped: no account, no settings, no command line.
            EXPECT_TRUE(Items().empty());
            EXPECT_EQ(gMemIni, nullptr);
            EXPECT_FALSE(SettingsLoaded());
            EXPECT_TRUE(p.windows.queue.empty());
        } else {
            // Start-up ran to its end: the command line is handled when it names a listed account.
            EXPECT_EQ(Items().size(), 1u);
            const bool found = c.root == "E:\\Found\\WeChat Files";
            EXPECT_EQ(U8(F().Caption()), found ? "Quenbrook 1.0    [监视模式]" : "Quenbrook 1.0");
            EXPECT_EQ(p.windows.queue.size(), found ? 1u : 0u);
            if (!found) {
                EXPECT_TRUE(SettingsLoaded());
            }
        }
        EXPECT_TRUE(p.fs.Content(kConfigFile) == c.content) << "WeChat's file is only read";
        p.fs.SetLocked(kConfigFile, false);
    }
}

TEST_F(FaultStoreTest, RegistryValuesOfTheWrongType)
{
    // Each value is read only when the sources before it gave nothing.
    const String wechat = u"Software\\Tencent\\WeChat";
    struct Source {
        const char16_t* name;
        String key;
    } sources[] = {{u"AppData", kShellFolders}, {u"FileSavePath", wechat}, {u"Personal", kShellFolders}};
    RegistryValue dword{RegistryType::DWord, u"", {1, 0, 0, 0}};
    RegistryValue binary{RegistryType::Binary, u"", {0xDE, 0xAD, 0xBE, 0xEF}};
    RegistryValue multi{RegistryType::Other, u"", {'E', 0, ':', 0, 0, 0, 0, 0}};
    p.fs.MakeDir(u"C:\\Users\\me\\Documents\\WeChat Files\\wxid_doc\\FileStorage\\File");
    SettingsThatShowLoading();

    for (const Source& source : sources) {
        for (const RegistryValue* value : {&dword, &binary, &multi}) {
            SCOPED_TRACE(U8(source.name) + " of type " + std::to_string(int(value->type)));
            Restart();
            p.registry = MemoryRegistry();
            // Every other value is good text that leads nowhere but the Documents folder.
            p.registry.PutString(RegistryRoot::CurrentUser, kShellFolders, u"Personal", u"C:\\Users\\me\\Documents");
            p.registry.Put(RegistryRoot::CurrentUser, source.key, source.name, *value);
            Start({u"/AutoRun:wxid_doc"});

            ASSERT_EQ(Boxes().size(), 1u);
            // "'" comes before "." in code order: no full stop is added.
            EXPECT_EQ(LastBoxText(), "Invalid data type for '" + U8(source.name) + "'");
            EXPECT_EQ(U8(Boxes()[0].caption), "Quenbrook");
            EXPECT_EQ(Boxes()[0].flags, 0x10u);
            EXPECT_EQ(U8(gWeChatFilesDir), "");
            EXPECT_TRUE(Items().empty());
            EXPECT_FALSE(SettingsLoaded());
            EXPECT_TRUE(p.windows.queue.empty()) << "the command line is not handled";
            EXPECT_EQ(p.registry.Get(RegistryRoot::CurrentUser, source.key, source.name)->raw, value->raw)
                << "nothing is written back";
        }
    }
    // The control case: the same store with a good value lists the account.
    Restart();
    p.registry = MemoryRegistry();
    p.registry.PutString(RegistryRoot::CurrentUser, kShellFolders, u"Personal", u"C:\\Users\\me\\Documents");
    Start();
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(U8(F().cbb_WxIDList.Text()), "wxid_doc");
}

TEST_F(FaultStoreTest, TenThousandFoldersUnderWeChatFiles)
{
    // Created in a scrambled order; some are no accounts by name, some lack FileStorage\File.
    constexpr int kFolders = 10000;
    std::vector<String> expected;
    for (int i = 0; i < kFolders; ++i) {
        const int n = (i * 7919) % kFolders;
        const String digits = IntToStr(n);
        if (n % 3 == 0) {
            p.fs.MakeDir(root + u"\\1x" + digits + u"\\FileStorage\\File");  // begins with a digit
        } else if (n % 5 == 0) {
            p.fs.MakeDir(root + u"\\wxid_" + digits + u"\\FileStorage");
        } else {
            const String name = (n % 2 ? u"wxid_" : u"acct_") + digits;
            p.fs.MakeDir(root + u"\\" + name + u"\\FileStorage\\File");
            expected.push_back(name);
        }
    }
    UseFileSavePath(base);
    Start();
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(Items(), expected);
    EXPECT_EQ(expected.size(), 5333u);
    EXPECT_EQ(F().cbb_WxIDList.ItemIndex(), 0);
}

TEST_F(FaultStoreTest, AccountNamesThatAreNotValidUtf16)
{
    struct Case {
        String name;
        bool listed;
    } cases[] = {
        {u"abcdef\xD800", true},         // the first six characters qualify
        {u"abcdef\xDC00x", true},
        {u"wxid_\xD800", true},          // "wxid_" and one more unit
        {u"wxid_\xDFFF\xD800", true},
        {u"WXID_\xDBFF", true},
        {u"abc\xD800" u"def", false},     // a lone unit among the first six
        {u"\xD800" u"abcdef", false},
        {u"wxid\xD800_a", false},
        {u"wxid_", false},
    };
    std::vector<String> expected;
    for (const auto& c : cases) {
        AddAccount(c.name, {u"2024-05"});
        if (c.listed)
            expected.push_back(c.name);
    }
    UseFileSavePath(base);
    Start();
    ASSERT_EQ(Items(), expected);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        Pick(F().cbb_WxIDList, static_cast<int>(i));
        Press(F().btn_MonitorNewFiles);
        EXPECT_EQ(p.watches.OpenFolders(), std::vector<String>{FileDir(expected[i]) + u"\\2024-05"});
        Press(F().btn_MonitorNewFiles);
    }
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(FaultStoreTest, AccountNamesWithShellAndQuoteCharacters)
{
    // Names Windows allows in a folder; the first six characters make each an account.
    const String names[] = {
        u"abcdef&calc", u"abcdef%PATH%", u"abcdef^^x", u"abcdef’s", u"abcdef”q”", u"abcdef«x»",
        u"abcdef two words", u"abcdef\u3000ideographic", u"abcdef\u00A0nbsp", u"abcdef😀", u"wxid_&%^ ’”«»😀",
        u"wxid_😀",
    };
    std::vector<String> expected;
    for (const String& name : names) {
        AddAccount(name, {u"2024-05"});
        expected.push_back(name);
    }
    UseFileSavePath(base);
    Start();
    ASSERT_EQ(Items(), expected);

    for (std::size_t i = 0; i < expected.size(); ++i) {
        const String& name = expected[i];
        SCOPED_TRACE(U8(name));
        Restart();
        Start();
        Pick(F().cbb_WxIDList, static_cast<int>(i));
        ASSERT_EQ(F().cbb_WxIDList.Text(), name);
        F().chk_AutoRun.SetChecked(true);
        Application.Guard([&] { F().Close(); });
        ASSERT_TRUE(F().Closed());

        // The task's command line gives back the exact name as the one argument after the program.
        ASSERT_EQ(p.tasks.tasks.count(kAutoRunTaskName), 1u);
        const TaskXml task(p.tasks.tasks[kAutoRunTaskName]);
        const String line = u"\"" + task.One("/t:Task/t:Actions/t:Exec/t:Command") + u"\" " +
                            task.One("/t:Task/t:Actions/t:Exec/t:Arguments");
        const std::vector<String> args = SplitCommandLine(line);
        ASSERT_EQ(args.size(), 2u) << U8(line);
        EXPECT_EQ(args[0], p.process.exePath);
        EXPECT_EQ(args[1], u"/AutoRun:" + name) << U8(line);

        // Started from it, the program selects that account and watches it.
        Restart();
        p.fs.Remove(kIni);
        Start({args[1]});
        EXPECT_EQ(F().cbb_WxIDList.Text(), name);
        EXPECT_EQ(p.watches.OpenFolders(), std::vector<String>{FileDir(name) + u"\\2024-05"});
        EXPECT_EQ(U8(F().Caption()), "Quenbrook 1.0    [监视模式]");
        EXPECT_TRUE(Boxes().empty());
    }
}
