// WeChat 4's "xwechat_files" store beside "WeChat Files": where it is found, which of its folders
// are accounts, and everything the program does for such an account.
#include "attrs/ChangeFilesAttrs.h"
#include "platform/Encoding.h"
#include "settings/AutoRun.h"
#include "store/Accounts.h"
#include "store/MonthFolders.h"
#include "tests/native/AppFixture.h"
#include "tests/native/Joined.h"
#include "ui/fQuenbrookAttrs.h"

namespace {
const String kShellFolders = u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const String kAppData = u"C:\\Users\\me\\AppData\\Roaming";
const String kConfigFile =
    u"C:\\Users\\me\\AppData\\Roaming\\Tencent\\xwechat\\config\\51a1fffea11325a1e4104c6b3de47af7.ini";
const String kDocuments = u"C:\\Users\\me\\Documents";
const String kDefaultRoot = u"C:\\Users\\me\\Documents\\xwechat_files";

Bytes Utf8(const String& text) { return TEncoding::UTF8()->GetBytes(text); }
// The mark is taken by value and serves as the buffer that the data is appended to.
Bytes WithMark(Bytes mark, const Bytes& data)
{
    mark.insert(mark.end(), data.begin(), data.end());
    return mark;
}
Bytes Utf16LeWithMark(const String& text) { return WithMark({0xFF, 0xFE}, TEncoding::Unicode()->GetBytes(text)); }
Bytes Utf8WithMark(const String& text) { return WithMark({0xEF, 0xBB, 0xBF}, Utf8(text)); }
// Appends raw bytes behind encoded text, which is how the cases get NULs that no text conversion
// would add.
Bytes Plus(Bytes data, std::initializer_list<std::uint8_t> tail)
{
    data.insert(data.end(), tail);
    return data;
}
}  // namespace

class XWeChatTest : public AppTest {
protected:
    const String xroot = u"E:\\Moved\\xwechat_files";

    // Discovery asks for both places: AppData leads to the configuration file, Documents to the
    // default store. They are set here because tests may call Start() first thing.
    XWeChatTest()
    {
        p.shell.documents = kDocuments;
        p.registry.PutString(RegistryRoot::CurrentUser, kShellFolders, u"AppData", kAppData);
    }

    void Config(const Bytes& data) { p.fs.MakeFile(kConfigFile, 0x20, data); }
    String MsgFile(const String& account) const { return xroot + u"\\" + account + u"\\msg\\file"; }
    // Making msg\file is what turns the folder into an account, so an empty list of months still
    // gives one that is listed.
    void AddXAccount(const String& account, std::initializer_list<const char16_t*> months = {})
    {
        p.fs.MakeDir(MsgFile(account));
        for (const char16_t* month : months)
            p.fs.MakeDir(MsgFile(account) + u"\\" + month);
    }
    // Only WeChat 4, its store moved to E:\Moved.
    void StartWithXAccount(std::initializer_list<const char16_t*> months, std::vector<String> arguments = {})
    {
        // The file names the parent folder only; the program appends xwechat_files itself, which
        // leads to xroot.
        Config(Utf16LeWithMark(u"E:\\Moved"));
        AddXAccount(u"wxid_3fhkjy8fz0wc11_2b47", months);
        Start(std::move(arguments));
    }
    // The entries in list order, so that comparisons also check which store comes first.
    std::vector<std::string> Listed()
    {
        std::vector<std::string> names;
        for (const String& item : F().cbb_WxIDList.Items())
            names.push_back(U8(item));
        return names;
    }
};

TEST_F(XWeChatTest, DiscoveryFromTheConfigurationFile)
{
    p.fs.MakeDir(u"E:\\Moved\\xwechat_files");
    p.fs.MakeDir(u"E:\\Empty");
    // The default store exists too, so a case that rejects its configured folder has a different
    // result from one that accepts it.
    p.fs.MakeDir(kDefaultRoot);
    p.fs.MakeDir(u"E:\\微信\\xwechat_files");
    const std::string moved = "E:\\Moved\\xwechat_files";
    const std::string byDefault = U8(kDefaultRoot);
    // Before use, the content loses trailing NULs, line breaks, blanks and backslashes, and one
    // matching pair of double quotes. "E:\Moved \\" thus becomes "E:\Moved". A lone quote or an
    // inner NUL stays part of the path, which then names no folder and leads to the default.
    struct Case {
        const char* name;
        std::optional<Bytes> file;  // none: no configuration file
        std::string expected;
    } cases[] = {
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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removed before each case, so that the one without a configuration file does not read its
        // predecessor's.
        p.fs.Remove(kConfigFile);
        if (c.file)
            Config(*c.file);
        EXPECT_EQ(U8(FindXWeChatFilesDir()), c.expected);
    }
}

TEST_F(XWeChatTest, DiscoveryFallsBackQuietlyWhenNothingCanBeRead)
{
    // The configured store exists, so the default can only be the answer if reading the
    // configuration failed.
    p.fs.MakeDir(u"E:\\Moved\\xwechat_files");
    Config(Utf8(u"E:\\Moved"));
    p.fs.SetLocked(kConfigFile, true);
    EXPECT_EQ(U8(FindXWeChatFilesDir()), U8(kDefaultRoot)) << "an unreadable file";

    // The file is readable again from here on; only the wrong type of AppData now keeps it from
    // being found.
    p.fs.SetLocked(kConfigFile, false);
    RegistryValue dword;
    dword.type = RegistryType::DWord;
    dword.raw = {1, 0, 0, 0};
    p.registry.Put(RegistryRoot::CurrentUser, kShellFolders, u"AppData", dword);
    EXPECT_EQ(U8(FindXWeChatFilesDir()), U8(kDefaultRoot)) << "an AppData value of the wrong type";

    // The backslash must not be doubled when xwechat_files is appended. kDefaultRoot is never made
    // in this test, so the default is returned without a check that it exists.
    p.shell.documents = u"C:\\Users\\me\\Documents\\";
    EXPECT_EQ(U8(FindXWeChatFilesDir()), U8(kDefaultRoot)) << "Documents with a trailing backslash";
    p.shell.documents.reset();
    EXPECT_EQ(U8(FindXWeChatFilesDir()), "") << "no Documents folder";
}

TEST_F(XWeChatTest, AccountsAreFoldersHoldingMsgFile)
{
    // Making the folders first fixes the enumeration order, with non-accounts in between; the
    // calls below only fill them.
    for (const char16_t* name : {u"wxid_3fhkjy8fz0wc11_2b47", u"all_users", u"kenny_blog_ba4b", u"Backup"})
        p.fs.MakeDir(xroot + u"\\" + name);
    AddXAccount(u"wxid_3fhkjy8fz0wc11_2b47");
    AddXAccount(u"kenny_blog_ba4b");
    AddXAccount(u"x");  // no pattern for WeChat 4's names: the folder's content decides
    p.fs.MakeDir(xroot + u"\\all_users\\config");
    // Neither msg alone nor msg with another sub-folder makes an account; it has to be msg\file.
    p.fs.MakeDir(xroot + u"\\Backup\\msg");
    p.fs.MakeDir(xroot + u"\\WMPF\\msg\\attach");
    p.fs.MakeFile(xroot + u"\\applet");
    p.fs.MakeFile(xroot + u"\\filebox_1234\\msg\\file");  // a file named "file" is no folder

    std::vector<std::string> names;
    for (const Account& account : XWeChatFilesAccounts(xroot)) {
        names.push_back(U8(account.name));
        // The month folders of such an account lie directly in msg\file, where a "WeChat Files"
        // account has FileStorage\File.
        EXPECT_EQ(U8(account.monthFolderParent), U8(MsgFile(account.name)));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"wxid_3fhkjy8fz0wc11_2b47", "kenny_blog_ba4b", "x"}))
        << "enumeration order, non-accounts left out";
    EXPECT_TRUE(XWeChatFilesAccounts(u"E:\\Nowhere\\xwechat_files").empty());
}

TEST_F(XWeChatTest, BothStoresListedWeChatFilesFirstAndADuplicateOnce)
{
    UseFileSavePath(base);
    AddAccount(u"wxid_old");
    AddAccount(u"shared_name");
    Config(Utf8(u"E:\\Moved"));
    AddXAccount(u"wxid_new_2b47");
    // Differs from shared_name only in case. The entry from "WeChat Files" comes first and wins,
    // so this one and its month are not reachable through the list.
    AddXAccount(u"SHARED_NAME", {u"2024-05"});
    AddXAccount(u"kenny_blog_ba4b");
    Start();
    EXPECT_EQ(Listed(), (std::vector<std::string>{"wxid_old", "shared_name", "wxid_new_2b47", "kenny_blog_ba4b"}));

    Pick(F().cbb_WxIDList, 1);
    EXPECT_EQ(U8(AccountFileDir()), U8(FileDir(u"shared_name"))) << "the duplicate means the WeChat Files one";
    // Index 3 is kenny_blog_ba4b because the dropped duplicate takes up no index. The entry must
    // lead to its own store and not to the one that fills the top of the list.
    Pick(F().cbb_WxIDList, 3);
    EXPECT_EQ(U8(AccountFileDir()), U8(MsgFile(u"kenny_blog_ba4b")));
}

TEST_F(XWeChatTest, OnlyWeChat4AtTheDefaultPlace)
{
    // There is neither a configuration file nor a "WeChat Files" store here, and their absence
    // must not produce an error box.
    p.fs.MakeDir(kDefaultRoot + u"\\wxid_home_1a2b\\msg\\file\\2024-05");
    Start();
    EXPECT_EQ(U8(gXWeChatFilesDir), U8(kDefaultRoot));
    EXPECT_EQ(Listed(), std::vector<std::string>{"wxid_home_1a2b"});
    EXPECT_EQ(U8(F().cbb_WxIDList.Text()), "wxid_home_1a2b");
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(XWeChatTest, RefreshReadsBothStoresAgain)
{
    UseFileSavePath(base);
    AddAccount(u"wxid_old");
    StartWithXAccount({});
    EXPECT_EQ(Listed(), (std::vector<std::string>{"wxid_old", "wxid_3fhkjy8fz0wc11_2b47"}));
    AddAccount(u"wxid_old2");
    AddXAccount(u"kenny_blog_ba4b");
    // The new account was added before the old one goes, so the expected list shows a rebuild from
    // disk: wxid_old is gone, not kept beside wxid_old2.
    p.fs.Remove(root + u"\\wxid_old");
    Press(F().btn_GetWxIDList);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"wxid_old2", "wxid_3fhkjy8fz0wc11_2b47", "kenny_blog_ba4b"}));
    // The account selected before has vanished, so the selection lands on the first entry.
    EXPECT_EQ(U8(F().cbb_WxIDList.Text()), "wxid_old2");
}

TEST_F(XWeChatTest, ChoosingAnXWeChatFilesFolderByHand)
{
    UseFileSavePath(base);
    AddAccount(u"wxid_old");
    Start();
    // Written in mixed case on purpose: the folder name is compared without regard to case.
    p.fs.MakeDir(u"F:\\Elsewhere\\XWeChat_Files\\wxid_far_9c0d\\msg\\file\\2024-02");
    p.fs.MakeDir(u"F:\\Elsewhere\\my_xwechat_files");
    // my_xwechat_files only ends in the expected name and is refused with one box; the second
    // answer is accepted.
    p.dialogs.folderAnswers = {String(u"F:\\Elsewhere\\my_xwechat_files"), String(u"F:\\Elsewhere\\XWeChat_Files")};
    Choose(F().mni_SelecteWeChatFiles);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(LastBoxText(), "当前没有捕获到 WeChat Files 文件夹，请重新选择");
    EXPECT_EQ(U8(gXWeChatFilesDir), "F:\\Elsewhere\\XWeChat_Files");
    EXPECT_EQ(Listed(), std::vector<std::string>{"wxid_far_9c0d"}) << "the chosen store's accounts replace the list";
    Choose(F().mni_OpenFolder);
    ASSERT_EQ(p.shell.executed.size(), 1u);
    // Opening the folder goes to the newest month of the store just chosen, so the new root is in
    // use and not merely listed.
    EXPECT_EQ(U8(p.shell.executed[0].file), "F:\\Elsewhere\\XWeChat_Files\\wxid_far_9c0d\\msg\\file\\2024-02");

    // A store without accounts leaves the list as it is, as a "WeChat Files" folder does.
    p.fs.MakeDir(u"F:\\Bare\\xwechat_files\\all_users");
    p.dialogs.folderAnswers = {String(u"F:\\Bare\\xwechat_files")};
    // The folder is accepted although it has no accounts.
    Choose(F().mni_SelecteWeChatFiles);
    EXPECT_EQ(Listed(), std::vector<std::string>{"wxid_far_9c0d"});
}

// Asked for Documents, the shell rewrites "Shell Folders\Personal"; the "WeChat Files" discovery
// reads that value, so WeChat 4's lookup, which asks the shell, must not come before it.
TEST_F(XWeChatTest, TheWeChat4LookupChangesNothingTheDiscoveryReads)
{
    const String personal = u"C:\\personal";
    const String account = personal + u"\\WeChat Files\\wxid_pers01";
    p.fs.MakeDir(account + u"\\FileStorage\\File\\2024-05");
    p.fs.MakeDir(kDocuments + u"\\WeChat Files\\wxid_doc001\\FileStorage\\File\\2024-05");
    p.fs.MakeDir(kDefaultRoot + u"\\wxid_x4_0001\\msg\\file");
    // Personal and the shell's Documents folder differ here, and each holds an account. Finding
    // wxid_pers01 in the list shows that the registry value was read before the shell could
    // replace it.
    p.registry.PutString(RegistryRoot::CurrentUser, kShellFolders, u"Personal", personal);
    Start();
    EXPECT_EQ(U8(gWeChatFilesDir), "C:\\personal\\WeChat Files");
    EXPECT_EQ(Listed(), (std::vector<std::string>{"wxid_pers01", "wxid_x4_0001"}));

    // With no account of its own, the error names the folder of the Personal value.
    p.fs.Remove(account);
    // The first start asked the shell for Documents, which rewrote this value, so it is set again
    // for the second one.
    p.registry.PutString(RegistryRoot::CurrentUser, kShellFolders, u"Personal", personal);
    Start();
    // The WeChat 4 account would otherwise be selected and the batch would find its folder. With
    // an empty list the path is built below the "WeChat Files" root.
    F().cbb_WxIDList.ClearItems();
    F().rb_AllYearMonths.SetChecked(true);
    Press(F().btn_DelAttributes);
    EXPECT_EQ(LastBoxText(), "The specified path was not found\r\n[C:\\personal\\WeChat Files\\\\FileStorage\\File].");
}

// A "WeChat Files" discovery that raises ends the start-up; WeChat 4's store is known all the same.
TEST_F(XWeChatTest, ADiscoveryThatRaisesStillLeavesWeChat4sStore)
{
    p.fs.MakeDir(kDefaultRoot + u"\\wxid_x4_0001\\msg\\file");
    RegistryValue dword;
    dword.type = RegistryType::DWord;
    dword.raw = {1, 0, 0, 0};
    // The wrong type makes the discovery raise, as FileSavePath has to be text.
    p.registry.Put(RegistryRoot::CurrentUser, u"Software\\Tencent\\WeChat", u"FileSavePath", dword);
    Start();
    EXPECT_EQ(LastBoxText(), "Invalid data type for 'FileSavePath'");
    // Start-up ended before the list was filled. The refresh below can fill it only because the
    // WeChat 4 root was still found.
    EXPECT_TRUE(Listed().empty());
    Press(F().btn_GetWxIDList);
    EXPECT_EQ(Listed(), std::vector<std::string>{"wxid_x4_0001"});
}

// GetYearMonthDirs works from its arguments alone: the parent folder, the mode, today's date and
// the checked names. It can therefore be tested without Start() or a form.
TEST_F(XWeChatTest, MonthModesOfAPlainFolderNeedNoWindow)
{
    const String fileDir = MsgFile(u"kenny_blog_ba4b");
    // misc is no month name and must not turn up in the modes that list folders.
    AddXAccount(u"kenny_blog_ba4b", {u"2024-05", u"2023-11", u"2024-01", u"misc"});
    const auto dir = [&](const char16_t* month) { return fileDir + u"\\" + month; };
    // The year is padded to four digits, so 987 gives 0987-03. The custom mode keeps the order of
    // the checked names and not that of the folders, and an account folder that does not exist
    // yields an empty list for LastYearMonth.
    struct Case {
        String parent;
        MonthMode mode;
        LocalDate today;
        std::vector<String> checked;
        std::vector<String> expected;
    } cases[] = {
        {fileDir, MonthMode::CurMonth, {2024, 6, 1}, {}, {dir(u"2024-06")}},
        {fileDir, MonthMode::CurMonth, {987, 3, 1}, {}, {dir(u"0987-03")}},
        {fileDir, MonthMode::AllMonthsOfCurYear, {2024, 6, 1}, {}, {dir(u"2024-05"), dir(u"2024-01")}},
        {fileDir, MonthMode::AllMonthsOfCurYear, {2022, 6, 1}, {}, {}},
        {fileDir, MonthMode::AllYearMonths, {2024, 6, 1}, {}, {dir(u"2024-05"), dir(u"2023-11"), dir(u"2024-01")}},
        {fileDir, MonthMode::LastYearMonth, {2024, 6, 1}, {}, {dir(u"2024-05")}},
        {MsgFile(u"nobody"), MonthMode::LastYearMonth, {2024, 6, 1}, {}, {}},
        {fileDir, MonthMode::CustomYearMonths, {2024, 6, 1}, {u"2023-11", u"2024-05"}, {dir(u"2023-11"), dir(u"2024-05")}},
        {fileDir, MonthMode::CustomYearMonths, {2024, 6, 1}, {}, {}},
        // Names the tree never shows: an empty one names the parent itself, and at the end of the
        // list it loses its backslash.
        {fileDir, MonthMode::CustomYearMonths, {2024, 6, 1}, {u"", u"2024-05"}, {fileDir + u"\\", dir(u"2024-05")}},
        {fileDir, MonthMode::CustomYearMonths, {2024, 6, 1}, {u"2024-05", u""}, {dir(u"2024-05"), fileDir}},
        {fileDir, MonthMode::CustomYearMonths, {2024, 6, 1}, {u"2024-05", u"\\", u""},
         {dir(u"2024-05"), fileDir + u"\\\\", fileDir}},
        // No parent: the month names stand behind the backslash that joined them, and at the end
        // of the list one that was nothing but backslashes goes altogether.
        {u"", MonthMode::CurMonth, {2024, 6, 1}, {}, {u"\\2024-06"}},
        {u"", MonthMode::CustomYearMonths, {2024, 6, 1}, {u"", u""}, {}},
        {u"", MonthMode::CustomYearMonths, {2024, 6, 1}, {u"2024-05", u"\\", u""}, {u"\\2024-05"}},
    };
    for (const auto& c : cases) {
        const std::vector<String> folders = GetYearMonthDirs(c.parent, c.mode, c.today, c.checked);
        // The number is compared as well, because an empty entry can vanish in the joined text.
        EXPECT_EQ(folders.size(), c.expected.size()) << Joined(folders);
        EXPECT_EQ(Joined(folders), Joined(c.expected))
            << static_cast<int>(c.mode) << " below " << U8(c.parent) << ", " << Joined(c.checked);
    }
}

TEST_F(XWeChatTest, BatchOfAPlainFolderListNeedsNoWindow)
{
    const String may = MsgFile(u"kenny_blog_ba4b") + u"\\2024-05";
    AddXAccount(u"kenny_blog_ba4b", {u"2024-05"});
    p.fs.MakeFile(may + u"\\a.docx", 0x21);
    // 0x27 is read-only, hidden, system and archive together, so the test can see which bits a
    // call leaves alone.
    p.fs.MakeFile(may + u"\\b.pdf", 0x27);
    // The second folder does not exist; it is skipped without an error and not counted, hence one
    // folder in the result.
    const std::vector<String> list = {may, MsgFile(u"kenny_blog_ba4b") + u"\\2024-04"};
    NoBatchProgress unwatched;

    // With true the bits of the mask are removed: 0x1 | 0x4 takes read-only and system away, so
    // 0x21 becomes 0x20 and 0x27 becomes 0x22.
    BatchCounts counts = ChangeFilesAttrs(list, 0x1 | 0x4, true, unwatched);
    EXPECT_EQ(counts.folders, 1);
    EXPECT_EQ(counts.files, 2);
    EXPECT_EQ(p.fs.RawAttributes(may + u"\\a.docx"), 0x20u);
    EXPECT_EQ(p.fs.RawAttributes(may + u"\\b.pdf"), 0x22u);

    // With false the bits are added, and hidden turns 0x20 into 0x22.
    counts = ChangeFilesAttrs(list, 0x2, false, unwatched);
    EXPECT_EQ(p.fs.RawAttributes(may + u"\\a.docx"), 0x22u);
    // An empty list is valid input and simply counts nothing.
    EXPECT_EQ(ChangeFilesAttrs({}, 0x1, true, unwatched).folders, 0);
}

TEST_F(XWeChatTest, EveryModeAndTheBatchOnAWeChat4Account)
{
    StartWithXAccount({u"2024-05", u"2023-11", u"2024-01"});
    const String fileDir = MsgFile(u"wxid_3fhkjy8fz0wc11_2b47");
    for (const char16_t* month : {u"2024-05", u"2023-11", u"2024-01"})
        p.fs.MakeFile(fileDir + u"\\" + month + u"\\f.txt", 0x21);
    struct Case {
        TRadioButton TfrmQuenbrook::*mode;
        // The months whose file must lose its read-only bit in this mode; the files of the other
        // months must stay at 0x21.
        std::vector<const char16_t*> cleared;
    } cases[] = {
        {&TfrmQuenbrook::rb_CurMonth, {u"2024-05"}},
        {&TfrmQuenbrook::rb_LastYearMonth, {u"2024-05"}},
        {&TfrmQuenbrook::rb_AllMonthsOfCurYear, {u"2024-05", u"2024-01"}},
        {&TfrmQuenbrook::rb_AllYearMonths, {u"2024-05", u"2023-11", u"2024-01"}},
    };
    for (const auto& c : cases) {
        // The previous case cleared some of the files, so each case begins with the read-only bit
        // set again.
        for (const char16_t* month : {u"2024-05", u"2023-11", u"2024-01"})
            p.fs.SetAttributes(fileDir + u"\\" + month + u"\\f.txt", 0x21);
        Press(F().*c.mode);
        // The read-only box is checked by default, so this button removes that bit: 0x21 becomes
        // 0x20.
        Press(F().btn_DelAttributes);
        for (const char16_t* month : {u"2024-05", u"2023-11", u"2024-01"}) {
            const bool cleared = std::find_if(c.cleared.begin(), c.cleared.end(), [&](const char16_t* m) {
                                     // Converted to String because comparing two char16_t pointers
                                     // would compare addresses and not text.
                                     return String(m) == month;
                                 }) != c.cleared.end();
            EXPECT_EQ(p.fs.RawAttributes(fileDir + u"\\" + month + u"\\f.txt"), cleared ? 0x20u : 0x21u)
                << U8((F().*c.mode).Caption()) << " " << U8(month);
        }
        // Each month holds one file, so the numbers of folders and files in the box are equal.
        EXPECT_EQ(LastBoxText(), "已处理 \r\r文件夹：" + std::to_string(c.cleared.size()) + " 个\r文件：" +
                                     std::to_string(c.cleared.size()) + " 个文件");
    }

    // The tree shows the account's months; the checked ones are the batch's.
    Press(F().rb_CustomYearMonth);
    // One node above the three months, so index 2 is the second month in enumeration order,
    // 2023-11.
    ASSERT_EQ(F().tv_YearMonth.Count(), 4);
    EXPECT_EQ(U8(F().tv_YearMonth.Item(2).text), "2023-11");
    F().tv_YearMonth.SetChecked(2, true);
    // The last mode in the loop cleared this file as well, so the bit has to be set again before
    // the batch can show an effect.
    p.fs.SetAttributes(fileDir + u"\\2023-11\\f.txt", 0x21);
    Press(F().btn_DelAttributes);
    EXPECT_EQ(p.fs.RawAttributes(fileDir + u"\\2023-11\\f.txt"), 0x20u);
    EXPECT_EQ(LastBoxText(), "已处理 \r\r文件夹：1 个\r文件：1 个文件");

    Choose(F().mni_OpenFolder);
    ASSERT_EQ(p.shell.executed.size(), 1u);
    // The command goes to the newest month, although the custom mode is on and only 2023-11 is
    // checked.
    EXPECT_EQ(U8(p.shell.executed[0].file), U8(fileDir + u"\\2024-05"));
}

TEST_F(XWeChatTest, MonitorWatchesThisMonthOfMsgFile)
{
    StartWithXAccount({u"2024-05"});
    const String may = MsgFile(u"wxid_3fhkjy8fz0wc11_2b47") + u"\\2024-05";
    p.fs.MakeFile(may + u"\\before.xlsx", 0x21);
    // File times count in units of 100 nanoseconds, so this moves the clock on by one second.
    // before.xlsx is then clearly older than the start of the monitoring.
    p.clock.fileTime += 10'000'000;
    Press(F().btn_MonitorNewFiles);
    // The watch is on the folder of the current month itself and not on msg\file above it.
    ASSERT_EQ(p.watches.OpenFolders(), std::vector<String>{may});

    p.fs.MakeFile(may + u"\\new.xlsx", 0x21);
    // The rename reports an old file under a new name. It must keep 0x21, since its age decides
    // and not the notification.
    p.fs.Rename(may + u"\\before.xlsx", may + u"\\renamed.xlsx");
    // Changes are handled through the message queue, so the attributes are not worth checking
    // before it has run.
    Application.ProcessMessages();
    EXPECT_EQ(p.fs.RawAttributes(may + u"\\new.xlsx"), 0x20u);
    EXPECT_EQ(p.fs.RawAttributes(may + u"\\renamed.xlsx"), 0x21u) << "a file there before is left alone";
}

TEST_F(XWeChatTest, SavedAccountAndAutoRunUseTheFolderName)
{
    UseFileSavePath(base);
    AddAccount(u"wxid_old", {u"2024-05"});
    // The name is given in capitals and the account is not the first in the list, so the selection
    // can only come from a match without regard to case. The argument also starts the monitoring,
    // as the open watch shows.
    StartWithXAccount({u"2024-05"}, {u"/AutoRun:WXID_3FHKJY8FZ0WC11_2B47"});
    EXPECT_EQ(U8(F().cbb_WxIDList.Text()), "wxid_3fhkjy8fz0wc11_2b47");
    EXPECT_EQ(p.watches.OpenFolders(), std::vector<String>{MsgFile(u"wxid_3fhkjy8fz0wc11_2b47") + u"\\2024-05"});
    EXPECT_TRUE(Boxes().empty());

    // Closing saves the settings and leaves a scheduled task. Both must carry the folder's own
    // spelling and not the capitals from the command line.
    Application.Guard([&] { F().Close(); });
    const auto task = p.tasks.tasks.find(kAutoRunTaskName);
    ASSERT_NE(task, p.tasks.tasks.end());
    EXPECT_NE(U8(task->second).find("<Arguments>/AutoRun:wxid_3fhkjy8fz0wc11_2b47</Arguments>"), std::string::npos)
        << U8(task->second);
    const std::string ini = BytesText(p.fs.Content(u"C:\\Program Files\\Quenbrook\\Quenbrook.ini"));
    EXPECT_NE(ini.find("curWxID=wxid_3fhkjy8fz0wc11_2b47"), std::string::npos) << ini;

    // The next start picks the saved account again.
    Application.Reset();
    // Without this the next start could take the account from memory, and the saved file would not
    // be tested.
    gMemIni.reset();
    // No argument this time: the default would be wxid_old, the first entry, so the selection
    // below comes from the ini file.
    Start();
    EXPECT_EQ(U8(F().cbb_WxIDList.Text()), "wxid_3fhkjy8fz0wc11_2b47");
}
