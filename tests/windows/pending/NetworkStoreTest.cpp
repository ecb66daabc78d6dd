// A store on a network share: every path the program builds from it keeps the share's two leading
// backslashes, so the accounts, the month folders, the batch, the tree, the watch and "open
// folder" reach the share and nothing relative to the working folder.
#include "platform/Encoding.h"
#include "store/MonthFolders.h"
#include "tests/native/AppFixture.h"
#include "tests/native/Joined.h"

namespace {

const String kShellFolders = u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
const String kAppData = u"C:\\Users\\me\\AppData\\Roaming";
const String kWeChatConfig = kAppData + u"\\Tencent\\WeChat\\All Users\\config\\3ebffe94.ini";
const String kXWeChatConfig = kAppData + u"\\Tencent\\xwechat\\config\\51a1fffea11325a1e4104c6b3de47af7.ini";

// How the program comes to a store on \\nas\wechat.
enum class Way { ConfigLine, FileSavePath, XWeChatConfig, ChosenByHand };

struct Share {
    const char* name;
    Way way;
    const char16_t* given;  // the text WeChat's setting holds, or the folder the user picks
    const char16_t* root;   // the store folder the program is to work in
    const char16_t* tail;   // from an account's folder to its month folders
};

// Two settings end in a backslash and one does not, so the join must add the separator only where
// it is lacking. By hand the user picks the store folder itself, so given and root are the same.
const Share kShares[] = {
    {"WeChat 3 configuration line", Way::ConfigLine, u"\\\\nas\\wechat", u"\\\\nas\\wechat\\WeChat Files",
     u"\\FileStorage\\File"},
    {"FileSavePath with a trailing backslash", Way::FileSavePath, u"\\\\nas\\wechat\\",
     u"\\\\nas\\wechat\\WeChat Files", u"\\FileStorage\\File"},
    {"WeChat 4 configuration file", Way::XWeChatConfig, u"\\\\nas\\wechat\\", u"\\\\nas\\wechat\\xwechat_files",
     u"\\msg\\file"},
    {"\"WeChat Files\" chosen by hand", Way::ChosenByHand, u"\\\\nas\\wechat\\WeChat Files",
     u"\\\\nas\\wechat\\WeChat Files", u"\\FileStorage\\File"},
};

// GoogleTest finds this by the type of its argument and prints the row's name in its messages
// instead of the struct's raw bytes.
void PrintTo(const Share& share, std::ostream* out) { *out << share.name; }

}  // namespace

// Each test runs once for each row of kShares. The expected paths are put together here from root
// and tail, apart from the program's own joining.
class NetworkStoreTest : public AppTest, public ::testing::WithParamInterface<Share> {
protected:
    const Share& s = GetParam();
    String FileDir() const { return String(s.root) + u"\\wxid_share01" + s.tail; }
    String Month(const char16_t* month) const { return FileDir() + u"\\" + month; }
    String File(const char16_t* month, const char16_t* name) const { return Month(month) + u"\\" + name; }

    // Puts five read-only files in three month folders, then the setting that leads to them, and
    // only then starts the program. A folder chosen by hand comes after the start, through the
    // menu.
    void StartOnTheShare()
    {
        p.registry.PutString(RegistryRoot::CurrentUser, kShellFolders, u"AppData", kAppData);
        for (const char16_t* month : {u"2024-04", u"2024-05"})
            for (const char16_t* name : {u"a.docx", u"b.pdf"})
                p.fs.MakeFile(File(month, name), 0x21);
        p.fs.MakeFile(File(u"2023-12", u"old.txt"), 0x21);
        switch (s.way) {
        case Way::ConfigLine:
            p.fs.MakeFile(kWeChatConfig, 0x20, TEncoding::ANSI()->GetBytes(String(s.given) + u"\r\n"));
            break;
        case Way::FileSavePath:
            UseFileSavePath(s.given);
            break;
        case Way::XWeChatConfig:
            p.fs.MakeFile(kXWeChatConfig, 0x20, TEncoding::UTF8()->GetBytes(s.given));
            break;
        case Way::ChosenByHand:
            break;
        }
        Start();
        if (s.way == Way::ChosenByHand) {
            // The answer has to be queued first, because choosing the menu item opens the dialog
            // that takes it.
            p.dialogs.folderAnswers = {String(s.given)};
            Choose(F().mni_SelecteWeChatFiles);
        }
        ASSERT_EQ(U8(F().cbb_WxIDList.Text()), "wxid_share01");
        ASSERT_TRUE(Boxes().empty()) << LastBoxText();
    }

    std::string Dirs(MonthMode mode) { return Joined(ShownAccountMonthDirs(mode)); }
};

TEST_P(NetworkStoreTest, MonthFoldersKeepTheShare)
{
    StartOnTheShare();
    EXPECT_EQ(Dirs(MonthMode::CurMonth), U8(Month(u"2024-05")));
    EXPECT_EQ(Dirs(MonthMode::LastYearMonth), U8(Month(u"2024-05")));
    EXPECT_EQ(Dirs(MonthMode::AllMonthsOfCurYear), Joined({Month(u"2024-04"), Month(u"2024-05")}));
    // The current year comes first with its months rising, and the older year follows.
    EXPECT_EQ(Dirs(MonthMode::AllYearMonths), Joined({Month(u"2024-04"), Month(u"2024-05"), Month(u"2023-12")}));
    // Two backslashes and a space are added at the end: they must be dropped there without harm to
    // the pair in front.
    EXPECT_EQ(U8(GetLatestYearMonthDir(FileDir() + u"\\\\ ")), U8(Month(u"2024-05")));

    // The tree shows the share's months, and a checked one is the share's folder.
    Press(F().rb_CustomYearMonth);
    TTreeView& tree = F().tv_YearMonth;
    ASSERT_EQ(tree.Count(), 4);
    EXPECT_EQ(U8(tree.Item(3).text), "2023-12");
    tree.SetChecked(3, true);
    EXPECT_EQ(Dirs(MonthMode::CustomYearMonths), U8(Month(u"2023-12")));

    Choose(F().mni_OpenFolder);
    ASSERT_EQ(p.shell.executed.size(), 1u);
    EXPECT_EQ(U8(p.shell.executed[0].file), U8(Month(u"2024-05")));
}

TEST_P(NetworkStoreTest, TheBatchChangesTheSharesFilesAndCountsThem)
{
    StartOnTheShare();
    F().rb_AllYearMonths.SetChecked(true);
    Press(F().btn_DelAttributes);
    EXPECT_EQ(LastBoxText(), U8(u"已处理 \r\r文件夹：3 个\r文件：5 个文件"));
    // One write for each of the 2 x 2 + 1 files made at the start. A path that lost a leading
    // backslash would fail the prefix check that follows.
    ASSERT_EQ(p.fs.writes.size(), 5u);
    for (const auto& write : p.fs.writes)
        EXPECT_EQ(U8(write.first.substr(0, FileDir().size())), U8(FileDir()));
    EXPECT_EQ(p.fs.RawAttributes(File(u"2023-12", u"old.txt")), 0x20u);
}

TEST_P(NetworkStoreTest, TheWatchStartsOnTheSharesCurrentMonth)
{
    StartOnTheShare();
    // A start that found no folder for the current month would show the missing-folder warning,
    // which the next check rules out.
    Press(F().btn_MonitorNewFiles);
    EXPECT_TRUE(Boxes().empty()) << LastBoxText();
    EXPECT_EQ(U8(F().Caption()), U8(u"Quenbrook 1.0    [监视模式]"));
}

INSTANTIATE_TEST_SUITE_P(Ways, NetworkStoreTest, ::testing::ValuesIn(kShares),
                         [](const ::testing::TestParamInfo<Share>& info) {
                             std::string name;
                             // GoogleTest allows only letters, digits and underscores in a test
                             // name, so "WeChat 3 configuration line" becomes
                             // WeChat3configurationline. The cast keeps isalnum from getting a
                             // negative value, for which it is undefined.
                             for (const char* c = info.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });
