/*
 * Exercises how the "WeChat Files" folder is found, which of its sub-folders count as accounts,
 * and which month folders each mode yields. The tests build registry values, a configuration file
 * and folder trees in the in-memory platform p, then call the store functions directly or go
 * through the form after Start(). Discovery leaves its result in the global gWeChatFilesDir; the
 * account list is read below it, and the month folders are built from that folder and the account
 * selected in the form. Folders and registry values must therefore be in place before Start() or
 * the discovery call.
 */
#include "platform/Encoding.h"
#include "store/Accounts.h"
#include "store/MonthFolders.h"
#include "ui/fQuenbrookStore.h"
#include "tests/native/AppFixture.h"
#include "tests/native/Joined.h"

namespace {
const String kShellFolders = u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const String kAppData = u"C:\\Users\\me\\AppData\\Roaming";
const String kConfigFile = u"C:\\Users\\me\\AppData\\Roaming\\Tencent\\WeChat\\All Users\\config\\3ebffe94.ini";

// The configuration file is read in the system's ANSI code page, so the tests have to write it
// that way too.
Bytes AnsiBytes(const String& text) { return TEncoding::ANSI()->GetBytes(text); }

// Reduces the accounts to their names without sorting, so that comparisons also check the
// enumeration order.
std::vector<String> Names(const std::vector<Account>& accounts)
{
    std::vector<String> names;
    for (const Account& account : accounts)
        names.push_back(account.name);
    return names;
}
}  // namespace

class RootDiscoveryTest : public AppTest {
protected:
    void ShellFolder(const String& name, const String& path)
    {
        p.registry.PutString(RegistryRoot::CurrentUser, kShellFolders, name, path);
    }
    // Sets the AppData value as well, since the configuration file is looked up below the folder
    // it names.
    void ConfigLines(const String& text)
    {
        ShellFolder(u"AppData", kAppData);
        p.fs.MakeFile(kConfigFile, 0x20, AnsiBytes(text));
    }
    std::string Discover()
    {
        // The result is a global, so it is emptied first; a lookup that finds nothing then yields
        // "" and not the folder of the previous case.
        gWeChatFilesDir.clear();
        FindWeChatFilesDir();
        return U8(gWeChatFilesDir);
    }
};

// A line is usable when the folder it names holds a "WeChat Files" folder. E:\Empty exists but
// holds none, so that case goes on to FileSavePath and ends at E:\Second.
TEST_F(RootDiscoveryTest, ConfigurationFileLines)
{
    p.fs.MakeDir(u"E:\\First\\WeChat Files");
    p.fs.MakeDir(u"E:\\Second\\WeChat Files");
    p.fs.MakeDir(u"E:\\Empty");
    p.fs.MakeDir(u"E:\\Spaced  \\WeChat Files");
    UseFileSavePath(u"E:\\Second");
    struct Case {
        const char16_t* file;
        const char* expected;
    } cases[] = {
        {u"E:\\First\r\nE:\\Second\r\n", "E:\\First\\WeChat Files"},                // the first usable line wins
        {u"\r\n   \r\nE:\\Empty\r\nMyDocument:\r\n", "E:\\Second\\WeChat Files"},  // none usable: FileSavePath
        {u"E:\\Spaced  \nE:\\First", "E:\\Spaced  \\WeChat Files"},                // kept with its spaces
        {u"E:\\Fi\rrst\r\n", "E:\\First\\WeChat Files"},                           // a lone CR is dropped
        {u"E:\\Second\x1A\r\nE:\\First\r\n", "E:\\Second\\WeChat Files"},          // 1A ends the file
    };
    for (const auto& c : cases) {
        ConfigLines(c.file);
        EXPECT_EQ(Discover(), c.expected) << U8(c.file);
    }
}

TEST_F(RootDiscoveryTest, ConfigurationFileInTheAnsiCodePage)
{
    // The path holds letters whose bytes differ between the code page and UTF-8, so reading with
    // the wrong encoding would miss this folder.
    p.fs.MakeDir(u"E:\\微信文件\\WeChat Files");
    ConfigLines(u"E:\\微信文件\r\n");
    EXPECT_EQ(Discover(), "E:\\微信文件\\WeChat Files");
}

// FileSavePath comes first, then the Personal value of Shell Folders. The whole marker
// "MyDocument:", in either case, stands for the shell's Documents folder instead.
TEST_F(RootDiscoveryTest, FileSavePathAndTheDocumentsFolder)
{
    // Only E:\Data itself is made. FileSavePath needs an existing folder but no "WeChat Files" in
    // it, unlike a line of the configuration file.
    p.fs.MakeDir(u"E:\\Data");
    p.fs.MakeDir(u"C:\\Users\\me\\Documents");
    p.shell.documents = u"C:\\Users\\me\\Documents";
    ShellFolder(u"Personal", u"C:\\Users\\me\\Personal");
    struct Case {
        // nullopt leaves the registry value out altogether.
        std::optional<const char16_t*> fileSavePath;
        const char* expected;
    } cases[] = {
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
        // A fresh registry removes the FileSavePath of the previous case, and the Personal value
        // with it, so that one is put back next.
        p.registry = MemoryRegistry();
        ShellFolder(u"Personal", u"C:\\Users\\me\\Personal");
        if (c.fileSavePath)
            UseFileSavePath(*c.fileSavePath);
        EXPECT_EQ(Discover(), c.expected) << (c.fileSavePath ? U8(*c.fileSavePath) : "absent");
    }
    p.shell.documents.reset();
    // With Personal gone as well, the last fallback has nothing to offer and the result stays
    // empty.
    p.registry = MemoryRegistry();
    UseFileSavePath(u"MyDocument:");
    EXPECT_EQ(Discover(), "") << "no Documents folder and no Personal value";
}

TEST_F(RootDiscoveryTest, WrongValueTypeEndsStartUpWithTheDefaultErrorBox)
{
    RegistryValue dword;
    dword.type = RegistryType::DWord;
    // The four bytes are the number 1 in little-endian order, a well-formed value whose type is
    // wrong for a path.
    dword.raw = {1, 0, 0, 0};
    p.registry.Put(RegistryRoot::CurrentUser, u"Software\\Tencent\\WeChat", u"FileSavePath", dword);
    // ReadOnly=0 would clear the box, which is checked by default. Finding it still checked proves
    // that this file was not applied.
    p.fs.WriteAllBytes(u"C:\\Program Files\\Quenbrook\\Quenbrook.ini", FromUtf8Bytes("[Main]\r\nReadOnly=0\r\n"));
    Start();
    ASSERT_EQ(Boxes().size(), 1u);
    // "'" comes before "." in code order: no full stop.
    EXPECT_EQ(LastBoxText(), "Invalid data type for 'FileSavePath'");
    EXPECT_EQ(U8(Boxes()[0].caption), "Quenbrook");
    // 0x10 is MB_ICONERROR with a single OK button.
    EXPECT_EQ(Boxes()[0].flags, 0x10u);
    EXPECT_EQ(U8(F().Caption()), "Quenbrook 1.0") << "steps before the error ran";
    EXPECT_TRUE(F().chk_ReadOnly.Checked()) << "the settings were never loaded";
    EXPECT_NE(frmAbout, nullptr) << "start-up goes on with the About box";
}

// FindWeChatFilesDir is called without Application.Guard, so the exception reaches the test and
// does not become a message box.
TEST_F(RootDiscoveryTest, UnreadableConfigurationFileIsAnIoError)
{
    ConfigLines(u"E:\\x\r\n");
    p.fs.SetLocked(kConfigFile, true);
    EXPECT_THROW(FindWeChatFilesDir(), EInOutError);
}

TEST_F(RootDiscoveryTest, ChoosingTheFolderByHand)
{
    UseFileSavePath(base);
    AddAccount(u"wxid_old");
    // The folder is spelled in small letters: the choice matches without regard to case and the
    // path keeps this spelling.
    p.fs.MakeDir(u"F:\\Other\\wechat files\\wxid_new\\FileStorage\\File");
    Start();
    // The empty answer: a place that is no file-system folder ("This PC", a library).
    p.dialogs.folderAnswers = {String(u"F:\\Other"), String(u"F:\\"), String(), String(u"F:\\Other\\wechat files")};
    Choose(F().mni_SelecteWeChatFiles);
    ASSERT_EQ(Boxes().size(), 3u) << "three refusals, then the right folder";
    for (const auto& box : Boxes()) {
        EXPECT_EQ(U8(box.text), "当前没有捕获到 WeChat Files 文件夹，请重新选择");
        EXPECT_EQ(U8(box.caption), "文件夹选择有误");
        EXPECT_EQ(box.flags, 0x10u);
    }
    EXPECT_EQ(p.dialogs.folderTitles.size(), 4u);
    EXPECT_EQ(U8(p.dialogs.folderTitles[0]), "选择 WeChat Files 文件夹");
    EXPECT_EQ(U8(gWeChatFilesDir), "F:\\Other\\wechat files");
    EXPECT_EQ(U8(F().cbb_WxIDList.Text()), "wxid_new");

    // Cancel changes nothing.
    p.dialogs.folderAnswers = {std::nullopt};
    Choose(F().mni_SelecteWeChatFiles);
    EXPECT_EQ(U8(gWeChatFilesDir), "F:\\Other\\wechat files");
}

class AccountTest : public AppTest {};

// A name counts when it is wxid_ in either case with something behind it, or when it starts with a
// letter and its first six characters are letters, digits, "_" or "-". What follows is free:
// "abcdef ghi" passes, while "ab cdef" has its blank too early and "abcde" is too short.
TEST_F(AccountTest, WhichFolderNamesAreAccounts)
{
    struct Case {
        const char16_t* name;
        bool listed;
    } cases[] = {
        {u"wxid_abc123", true}, {u"WXID_x", true},       {u"wxid_", false},
        {u"abcdef", true},      {u"A1_b-c", true},       {u"abcde", false},
        {u"abcdef.old", true},  {u"abcdefghijklmnopqrstuvwxyzabcd", true},
        {u"1abcdef", false},    {u"ab cdef", false},     {u"All Users", false},
        {u"abcdef ghi", true},
    };
    std::vector<String> expected;
    for (const auto& c : cases) {
        AddAccount(c.name);
        if (c.listed)
            expected.push_back(c.name);
    }
    // A fitting name is not enough: this folder lacks FileStorage\File, and the next entry is a
    // file and no folder.
    p.fs.MakeDir(root + u"\\wxid_nofiles\\FileStorage");
    p.fs.MakeFile(root + u"\\wxid_afile");
    EXPECT_EQ(Joined(Names(WeChatFilesAccounts(root))), Joined(expected));
}

TEST_F(AccountTest, EnumerationOrderIsKept)
{
    for (const char16_t* name : {u"zeta_account", u"wxid_b", u"alpha_account"})
        AddAccount(name);
    EXPECT_EQ(Joined(Names(WeChatFilesAccounts(root))), "zeta_account | wxid_b | alpha_account");
    EXPECT_TRUE(WeChatFilesAccounts(u"D:\\Nowhere").empty());
}

// Below a root that itself lies inside another "WeChat Files" folder the name pattern is not
// applied. "1x" and "ab" would fail it elsewhere; here the FileStorage\File folder alone decides.
TEST_F(AccountTest, NestedRootListsEverySubFolderWithFiles)
{
    const String nested = u"D:\\Data\\WeChat Files\\wxid_outer\\WeChat Files";
    p.fs.MakeDir(nested + u"\\1x\\FileStorage\\File");
    p.fs.MakeDir(nested + u"\\ab\\FileStorage\\File");
    p.fs.MakeDir(nested + u"\\nofiles");
    EXPECT_EQ(Joined(Names(WeChatFilesAccounts(nested))), "1x | ab");
}

TEST_F(AccountTest, RefreshKeepsTheListWhenNothingIsFound)
{
    UseFileSavePath(base);
    AddAccount(u"wxid_a");
    AddAccount(u"wxid_b");
    Start();
    // Selecting the second entry makes it visible that the refresh moves the selection back to the
    // first.
    F().cbb_WxIDList.SetItemIndex(1);
    p.fs.Remove(root + u"\\wxid_a");
    p.fs.Remove(root + u"\\wxid_b");
    Press(F().btn_GetWxIDList);
    EXPECT_EQ(F().cbb_WxIDList.Items().size(), 2u);
    EXPECT_EQ(F().cbb_WxIDList.ItemIndex(), 0) << "the first old entry is selected";
    AddAccount(u"wxid_c");
    Press(F().btn_GetWxIDList);
    EXPECT_EQ(U8(F().cbb_WxIDList.Text()), "wxid_c");
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(AccountTest, NoAccountsAnywhere)
{
    Start();
    Press(F().btn_GetWxIDList);
    EXPECT_EQ(F().cbb_WxIDList.ItemIndex(), -1);
    EXPECT_TRUE(Boxes().empty());
}

class MonthFolderTest : public AppTest {
protected:
    void SetUpStore(const String& account = u"wxid_a")
    {
        UseFileSavePath(base);
        // Not in name order, so that keeping the enumeration order shows.
        AddAccount(account, {u"2024-05", u"2023-11", u"2024-01"});
        Start();
    }
    String Dir(const char16_t* month) { return FileDir(u"wxid_a") + u"\\" + month; }
    // Runs the lookup under Application.Guard, which turns an exception into a message box. The
    // result then stays empty, so a failed lookup and one without folders both give "", and only
    // the boxes tell them apart.
    std::string Dirs(MonthMode mode)
    {
        std::vector<String> result;
        Application.Guard([&] { result = ShownAccountMonthDirs(mode); });
        return Joined(result);
    }
};

// CurMonth names the folder of the clock's month without looking for it, so June yields 2024-06
// although only May exists. LastYearMonth takes the newest folder present, and the custom mode
// yields nothing while no node is checked.
TEST_F(MonthFolderTest, EveryModeInMayAndJune2024)
{
    SetUpStore();
    struct Case {
        int month;
        MonthMode mode;
        std::vector<String> expected;
    } cases[] = {
        {5, MonthMode::CurMonth, {Dir(u"2024-05")}},
        {5, MonthMode::AllMonthsOfCurYear, {Dir(u"2024-05"), Dir(u"2024-01")}},
        {5, MonthMode::AllYearMonths, {Dir(u"2024-05"), Dir(u"2023-11"), Dir(u"2024-01")}},
        {5, MonthMode::LastYearMonth, {Dir(u"2024-05")}},
        {5, MonthMode::CustomYearMonths, {}},
        {6, MonthMode::CurMonth, {Dir(u"2024-06")}},
        {6, MonthMode::AllMonthsOfCurYear, {Dir(u"2024-05"), Dir(u"2024-01")}},
        {6, MonthMode::LastYearMonth, {Dir(u"2024-05")}},
    };
    for (const auto& c : cases) {
        // The date is read at each call, so moving the clock is enough and no new start is needed.
        p.clock.date = {2024, c.month, 1};
        EXPECT_EQ(Dirs(c.mode), Joined(c.expected)) << static_cast<int>(c.mode) << " in month " << c.month;
    }
}

TEST_F(MonthFolderTest, OnlyFoldersNamedLikeMonthsCount)
{
    UseFileSavePath(base);
    // One-digit months, trailing text and the years 2009 and 2040 are turned down. The month
    // number itself is not held to 1 to 12, so 2024-00 and 2024-13 pass and 2024-13 is the newest.
    AddAccount(u"wxid_a", {u"2024-5", u"2009-12", u"2040-01", u"2024-05-old", u"2024-00", u"2024-13", u"2024-12"});
    // If files counted, 2025-01 would be the newest month in the checks below.
    p.fs.MakeFile(FileDir(u"wxid_a") + u"\\2025-01");
    Start();
    EXPECT_EQ(Dirs(MonthMode::AllYearMonths), Joined({Dir(u"2024-00"), Dir(u"2024-13"), Dir(u"2024-12")}));
    EXPECT_EQ(Dirs(MonthMode::LastYearMonth), U8(Dir(u"2024-13")));
    // Surrounding blanks and trailing backslashes are trimmed from the folder before the search.
    EXPECT_EQ(U8(GetLatestYearMonthDir(u"  " + FileDir(u"wxid_a") + u"\\\\ ")), U8(Dir(u"2024-13")));
}

TEST_F(MonthFolderTest, CustomModeTakesCheckedNodesWithTheAccountOfTheMoment)
{
    UseFileSavePath(base);
    AddAccount(u"wxid_a", {u"2024-01", u"2024-02"});
    AddAccount(u"wxid_b");
    Start();
    Press(F().rb_CustomYearMonth);
    // Node 0 stands above the months and adds no folder of its own. Node 1 is only dimmed, which
    // does not count as checked, so 2024-02 is left.
    F().tv_YearMonth.SetChecked(0, true);
    F().tv_YearMonth.SetChecked(2, true);
    F().tv_YearMonth.SetCheckState(1, ncsDimmed);
    EXPECT_EQ(Dirs(MonthMode::CustomYearMonths), U8(Dir(u"2024-02")));
    F().cbb_WxIDList.SetItemIndex(1);
    // The tree still shows the months of wxid_a, but the path is built from the account selected
    // now, even though wxid_b has no such folder.
    EXPECT_EQ(Dirs(MonthMode::CustomYearMonths), U8(FileDir(u"wxid_b") + u"\\2024-02"));
}

TEST_F(MonthFolderTest, NoAccountChosen)
{
    Start();
    gWeChatFilesDir = root;
    // The empty account name leaves two backslashes in a row. CurMonth merely joins the path,
    // whereas the two modes that list months raise an error for the missing folder.
    const String fileDir = root + u"\\\\FileStorage\\File";
    EXPECT_EQ(Dirs(MonthMode::CurMonth), U8(fileDir + u"\\2024-05"));
    EXPECT_EQ(Dirs(MonthMode::LastYearMonth), "");
    EXPECT_EQ(Dirs(MonthMode::AllYearMonths), "");
    EXPECT_EQ(LastBoxText(), U8(u"The specified path was not found\r\n[" + fileDir + u"]."));
    Boxes().clear();
    EXPECT_EQ(Dirs(MonthMode::AllMonthsOfCurYear), "");
    EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(MonthFolderTest, OpenFolderExploresTheNewestMonth)
{
    SetUpStore();
    Choose(F().mni_OpenFolder);
    ASSERT_EQ(p.shell.executed.size(), 1u);
    EXPECT_EQ(U8(p.shell.executed[0].verb), "explore");
    EXPECT_EQ(U8(p.shell.executed[0].file), U8(Dir(u"2024-05")));
    EXPECT_EQ(p.shell.executed[0].owner, F().Handle());

    // Without a month folder, and afterwards without an account, the command does nothing: no
    // second call to the shell and no box.
    for (const char16_t* month : {u"2024-05", u"2023-11", u"2024-01"})
        p.fs.Remove(FileDir(u"wxid_a") + u"\\" + month);
    Choose(F().mni_OpenFolder);
    F().cbb_WxIDList.ClearItems();
    Choose(F().mni_OpenFolder);
    EXPECT_EQ(p.shell.executed.size(), 1u);
    EXPECT_TRUE(Boxes().empty());
}
