// Finding the WeChat store on the real system at start-up: registry values of every type under
// HKCU, WeChat's configuration file in the ANSI code page, and the account folders as the real
// file system lists them.
#include "tests/windows/ProgramFixture.h"

TEST_F(ProgramTest, FileSavePathIsTakenAsStored)
{
    // A folder literally named "%USERPROFILE%": found only when the reference is not expanded.
    const String unexpanded = scratch.Path() + u"\\%USERPROFILE%\\Data";
    scratch.MakeDir(u"%USERPROFILE%");
    scratch.MakeDir(u"%USERPROFILE%\\Data");
    scratch.MakeDir(u"%USERPROFILE%\\Data\\WeChat Files");
    for (const char16_t* part : {u"\\wxid_expand", u"\\wxid_expand\\FileStorage", u"\\wxid_expand\\FileStorage\\File"})
        ::CreateDirectoryW(W(unexpanded + u"\\WeChat Files" + part).c_str(), nullptr);
    AddAccount(u"wxid_plain");

    struct Case {
        const char* what;
        DWORD type;
        String stored;
        String expectedRoot;
        String expectedAccount;
    } const cases[] = {
        {"REG_SZ", REG_SZ, base, root, u"wxid_plain"},
        {"REG_SZ ending in backslashes", REG_SZ, base + u"\\\\", root, u"wxid_plain"},
        {"REG_EXPAND_SZ with its reference unexpanded", REG_EXPAND_SZ, unexpanded, unexpanded + u"\\WeChat Files",
         u"wxid_expand"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fileSavePath.PutText(c.type, c.stored);
        Start();
        EXPECT_EQ(U8(gWeChatFilesDir), U8(c.expectedRoot));
        EXPECT_EQ(Items(), std::vector<String>{c.expectedAccount});
        EXPECT_EQ(U8(Text(cbb_WxIDList)), U8(c.expectedAccount));
        EXPECT_TRUE(dialogs.boxes.empty()) << Boxes();
    }
}

TEST_F(ProgramTest, FileSavePathOfAnotherTypeIsReportedInTheDefaultErrorBoxAndTheStartUpGoesOn)
{
    AddAccount(u"wxid_never_listed");
    const DWORD number = 1;
    fileSavePath.Put(REG_DWORD, &number, sizeof number);
    Start();

    ASSERT_EQ(dialogs.boxes.size(), 1u) << Boxes();
    // The text ends in a quote, which comes before "." in code order: no full stop is added.
    EXPECT_EQ(U8(dialogs.boxes[0].text), U8(u"注册表值“FileSavePath”的数据类型无效。"));
    EXPECT_EQ(U8(dialogs.boxes[0].caption), "Quenbrook");
    EXPECT_EQ(dialogs.boxes[0].flags, 0x10u);

    // The steps after it ran all the same: no account is listed, the settings store is open, and
    // nothing is written.
    EXPECT_EQ(U8(Caption()), "Quenbrook 1.0");
    EXPECT_TRUE(Items().empty());
    EXPECT_FALSE(gIniFileName.empty());
    EXPECT_NE(gMemIni, nullptr);
    EXPECT_FALSE(iniFile.Content().has_value());
    // The program goes on: the About box is made after the main window.
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(::IsWindow(about->Handle()));
}

TEST_F(ProgramTest, WeChatConfigurationFileIsReadLineByLineInTheAnsiCodePage)
{
    if (::GetACP() != 936)
        GTEST_SKIP() << "the users' code page 936 is needed (run with LC_ALL=zh_CN.UTF-8 under Wine)";
    // Base folders named in the file: one with a "WeChat Files" folder, one without.
    const String usable = scratch.MakeDir(u"微信数据");
    scratch.MakeDir(u"微信数据\\WeChat Files");
    const String second = scratch.MakeDir(u"第二");
    scratch.MakeDir(u"第二\\WeChat Files");
    const String bare = scratch.MakeDir(u"没有微信");
    const String config = scratch.MakeDir(u"AppData\\Tencent") + u"\\WeChat\\All Users\\config";
    for (const char16_t* part : {u"\\WeChat", u"\\WeChat\\All Users", u"\\WeChat\\All Users\\config"})
        ::CreateDirectoryW(W(scratch.Path() + u"\\AppData\\Tencent" + part).c_str(), nullptr);
    const String configFile = config + u"\\3ebffe94.ini";

    const String usableWithCr = scratch.Path() + u"\\微信\r数据";
    struct Case {
        const char* what;
        std::string bytes;
        String expectedRoot;
    } const cases[] = {
        {"blank lines, the marker and a folder without WeChat Files are passed over; a lone CR is dropped",
         "\r\n   \r\nMyDocument:\r\n" + CodePage936(bare) + "\r\n" + CodePage936(usableWithCr) + "\n" +
             CodePage936(second) + "\r\n",
         usable + u"\\WeChat Files"},
        {"the last line needs no line break", "\r\n" + CodePage936(second), second + u"\\WeChat Files"},
        {"nothing after a 1A byte is read", "\r\n\x1A" + CodePage936(usable) + "\r\n", root},
        {"a byte-order mark is read as characters of the first line",
         "\xEF\xBB\xBF" + CodePage936(usable) + "\r\n" + CodePage936(second) + "\r\n", second + u"\\WeChat Files"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scratch.MakeFile(u"AppData\\Tencent\\WeChat\\All Users\\config\\3ebffe94.ini", c.bytes);
        ASSERT_NE(AttributesOf(configFile), INVALID_FILE_ATTRIBUTES);
        Start();
        EXPECT_EQ(U8(gWeChatFilesDir), U8(c.expectedRoot));
        EXPECT_TRUE(dialogs.boxes.empty()) << Boxes();
    }
}

TEST_F(ProgramTest, AccountsAreTheQualifyingFoldersInTheFileSystemsOrderAndTheFirstIsSelected)
{
    const String names[] = {u"wxid_甲乙丙", u"All Users", u"abcdef_2"};
    for (const String& name : names)
        AddAccount(name);
    // The order the real file system lists them in, without the one that is no account.
    std::vector<String> expected;
    WIN32_FIND_DATAW found;
    const UniqueFindHandle search(::FindFirstFileW(W(root + u"\\*").c_str(), &found));
    ASSERT_TRUE(search);
    do {
        const String name = S(found.cFileName);
        if (name == u"wxid_甲乙丙" || name == u"abcdef_2")
            expected.push_back(name);
    } while (::FindNextFileW(search.Get(), &found));
    ASSERT_EQ(expected.size(), 2u);

    Start();
    EXPECT_EQ(Items(), expected);
    EXPECT_EQ(ItemIndex(), 0);
    EXPECT_EQ(U8(Text(cbb_WxIDList)), U8(expected[0]));
    EXPECT_TRUE(dialogs.boxes.empty()) << Boxes();
}
