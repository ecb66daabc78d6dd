// The account box and what acts on it: "重新获取", the folder chosen by hand, "open folder", the
// rule that a pick rebuilds the month tree in the custom mode only, and account names that no
// text of the program may change on their way through the box.
#include "tests/windows/MemoryProgramFixture.h"

class AccountBoxTest : public MemoryProgramTest {};

TEST_F(AccountBoxTest, TheRefreshListsBothStoresAgainAndKeepsTheListWhenNothingIsFound)
{
    const String xroot = u"C:\\Users\\me\\Documents\\xwechat_files";
    p.shell.documents = u"C:\\Users\\me\\Documents";
    UseFileSavePath(base);
    AddAccount(u"wxid_a");
    AddAccount(u"wxid_b");
    p.fs.MakeDir(xroot + u"\\wxid_x4\\msg\\file");
    Start();
    EXPECT_EQ(Listed(), (std::vector<std::string>{"wxid_a", "wxid_b", "wxid_x4"}));
    PickEntry(1);

    AddAccount(u"wxid_c");
    p.fs.MakeDir(xroot + u"\\kenny_blog_ba4b\\msg\\file");
    p.fs.Remove(root + u"\\wxid_a");
    Click(btn_GetWxIDList);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"wxid_b", "wxid_c", "wxid_x4", "kenny_blog_ba4b"}));
    EXPECT_EQ(U8(Text(cbb_WxIDList)), "wxid_b") << "the first entry is selected";

    for (const char16_t* gone : {u"wxid_b", u"wxid_c"})
        p.fs.Remove(root + u"\\" + gone);
    p.fs.Remove(xroot);
    PickEntry(2);
    Click(btn_GetWxIDList);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"wxid_b", "wxid_c", "wxid_x4", "kenny_blog_ba4b"}))
        << "a store without accounts leaves the list as it was";
    EXPECT_EQ(ItemIndex(), 0) << "and the first old entry is selected";
    EXPECT_TRUE(Boxes().empty()) << LastBoxText();
}

TEST_F(AccountBoxTest, NoAccountsAnywhere)
{
    Start();
    Click(btn_GetWxIDList);
    EXPECT_TRUE(Items().empty());
    EXPECT_EQ(ItemIndex(), -1);
    EXPECT_TRUE(Boxes().empty()) << LastBoxText();
}

TEST_F(AccountBoxTest, TenThousandFoldersListEveryAccountInTheirOrder)
{
    std::vector<String> expected;
    for (int i = 0; i < 10000; ++i) {
        const int n = (i * 7919) % 10000;
        const String name = (n % 3 == 0 ? u"1x" : n % 2 ? u"wxid_" : u"acct_") + IntToStr(n);  // "1x": no account
        AddAccount(name);
        if (n % 3 != 0)
            expected.push_back(name);
    }
    UseFileSavePath(base);
    Start();
    EXPECT_TRUE(Boxes().empty()) << LastBoxText();
    EXPECT_EQ(Items(), expected);
    EXPECT_EQ(ItemIndex(), 0);
}

// "选择 Wechat Files 文件夹所在路径": asked again until the folder is a store's; the chosen store's
// accounts take the list's place, and cancel changes nothing.
TEST_F(AccountBoxTest, ChoosingTheStoreFolderByHand)
{
    const String other = u"F:\\Other\\wechat files";
    const String xStore = u"F:\\Elsewhere\\XWeChat_Files";
    p.fs.MakeDir(other + u"\\wxid_new\\FileStorage\\File\\2024-03");
    p.fs.MakeDir(xStore + u"\\wxid_far_9c0d\\msg\\file\\2024-02");
    p.fs.MakeDir(u"F:\\Elsewhere\\my_xwechat_files");
    p.fs.MakeDir(u"F:\\Bare\\xwechat_files\\all_users");
    struct Case {
        const char* name;
        std::vector<std::optional<String>> answers;  // the empty one: a place that is no folder ("This PC")
        std::size_t refusals;
        std::vector<std::string> listed;
        const char* opened;  // by "open folder" afterwards; nullptr: nothing
    } const cases[] = {
        {"a \"WeChat Files\" folder after three wrong ones",
         {String(u"F:\\Other"), String(u"F:\\"), String(), other}, 3, {"wxid_new"},
         "F:\\Other\\wechat files\\wxid_new\\FileStorage\\File\\2024-03"},
        {"an \"xwechat_files\" folder", {String(u"F:\\Elsewhere\\my_xwechat_files"), xStore}, 1, {"wxid_far_9c0d"},
         "F:\\Elsewhere\\XWeChat_Files\\wxid_far_9c0d\\msg\\file\\2024-02"},
        {"a store without accounts", {String(u"F:\\Bare\\xwechat_files")}, 0, {"wxid_old"},
         "D:\\Data\\WeChat Files\\wxid_old\\FileStorage\\File\\2024-05"},
        {"cancel", {std::nullopt}, 0, {"wxid_old"}, "D:\\Data\\WeChat Files\\wxid_old\\FileStorage\\File\\2024-05"},
    };
    UseFileSavePath(base);
    AddAccount(u"wxid_old", {u"2024-05"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        p.shell.executed.clear();
        p.dialogs.folderTitles.clear();
        p.dialogs.folderAnswers = {c.answers.begin(), c.answers.end()};
        Choose(mni_SelecteWeChatFiles);

        ASSERT_EQ(Boxes().size(), c.refusals);
        for (const auto& box : Boxes()) {
            EXPECT_EQ(U8(box.text), "当前没有捕获到 WeChat Files 文件夹，请重新选择");
            EXPECT_EQ(U8(box.caption), "文件夹选择有误");
            EXPECT_EQ(box.flags, static_cast<std::uint32_t>(MB_ICONERROR));
        }
        ASSERT_EQ(p.dialogs.folderTitles.size(), c.answers.size());
        EXPECT_EQ(U8(p.dialogs.folderTitles[0]), "选择 WeChat Files 文件夹");
        EXPECT_EQ(Listed(), c.listed);
        EXPECT_EQ(ItemIndex(), 0);
        Choose(mni_OpenFolder);
        ASSERT_EQ(p.shell.executed.size(), 1u);
        EXPECT_EQ(U8(p.shell.executed[0].file), c.opened);
    }
}

TEST_F(AccountBoxTest, OpenFolderExploresTheNewestMonthOnly)
{
    UseFileSavePath(base);
    AddAccount(u"wxid_a", {u"2024-05", u"2023-11", u"2024-01"});
    Start();
    Choose(mni_OpenFolder);
    ASSERT_EQ(p.shell.executed.size(), 1u);
    EXPECT_EQ(U8(p.shell.executed[0].verb), "explore");
    EXPECT_EQ(U8(p.shell.executed[0].file), U8(FileDir(u"wxid_a") + u"\\2024-05"));
    EXPECT_EQ(p.shell.executed[0].owner, reinterpret_cast<WindowHandle>(F().Handle()));

    // No month folder, then no account folder, then no account at all: nothing opens, nothing says so.
    for (const char16_t* month : {u"2024-05", u"2023-11", u"2024-01"})
        p.fs.Remove(FileDir(u"wxid_a") + u"\\" + month);
    Choose(mni_OpenFolder);
    p.fs.Remove(root + u"\\wxid_a");
    Choose(mni_OpenFolder);
    Start();
    Choose(mni_OpenFolder);
    EXPECT_EQ(p.shell.executed.size(), 1u);
    EXPECT_TRUE(Boxes().empty()) << LastBoxText();
}

// The month tree belongs to the account shown: the user's pick rebuilds it in the custom mode and
// does nothing else in the others; a selection the program makes itself is no pick.
TEST_F(AccountBoxTest, APickRebuildsTheTreeInTheCustomModeOnly)
{
    UseFileSavePath(base);
    AddAccount(u"wxid_one", {u"2024-01"});
    AddAccount(u"wxid_two", {u"2023-02", u"2023-03"});
    Start();
    PickEntry(1);
    EXPECT_EQ(F().Tree().Count(), 0) << "another mode: nothing else happens";

    Click(rb_CustomYearMonth);
    EXPECT_EQ(TreeTexts(), (std::vector<String>{u"File", u"2023-02", u"2023-03"}));
    ClickText(2);
    ASSERT_TRUE(F().Tree().Checked(2));
    PickEntry(0);
    EXPECT_EQ(TreeTexts(), (std::vector<String>{u"File", u"2024-01"}));
    EXPECT_FALSE(F().Tree().Checked(1));

    PickEntry(1);
    ClickText(2);
    Click(btn_GetWxIDList);  // selects the first entry itself
    EXPECT_EQ(U8(Text(cbb_WxIDList)), "wxid_one");
    EXPECT_EQ(TreeTexts(), (std::vector<String>{u"File", u"2023-02", u"2023-03"})) << "not rebuilt";
    EXPECT_TRUE(F().Tree().Checked(2));
}

// Names Windows allows in a folder, unpaired surrogates among them: the box gives each back whole,
// so the watch goes to that account's folder.
TEST_F(AccountBoxTest, EveryNameComesBackWholeFromTheBox)
{
    const String names[] = {
        u"abcdef\xD800", u"abcdef\xDC00x", u"wxid_\xDFFF\xD800", u"WXID_\xDBFF", u"abcdef&calc", u"abcdef%PATH%",
        u"abcdef^^x", u"abcdef’s", u"abcdef”q”", u"abcdef«x»", u"abcdef two words", u"abcdef\u3000ideographic",
        u"abcdef\u00A0nbsp", u"abcdef😀", u"wxid_&%^ ’”«»😀",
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
        SCOPED_TRACE(i);
        PickEntry(static_cast<int>(i));
        EXPECT_EQ(Text(cbb_WxIDList), expected[i]);
        ClickSpeedButton(btn_MonitorNewFiles);
        EXPECT_EQ(p.watches.OpenFolders(), std::vector<String>{FileDir(expected[i]) + u"\\2024-05"});
        ClickSpeedButton(btn_MonitorNewFiles);
    }
    EXPECT_TRUE(Boxes().empty()) << LastBoxText();
}
