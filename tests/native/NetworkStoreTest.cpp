// A store on a network share: every path built from it keeps the share's two leading backslashes,
// so the accounts, the month folders, the batch and the watch reach the share and nothing
// relative to the working folder.
#include <cctype>

#include "attrs/ChangeFilesAttrs.h"
#include "attrs/MonthWatch.h"
#include "text/Encoding.h"
#include "store/Accounts.h"
#include "store/MonthFolders.h"
#include "store/StoreRoots.h"
#include "tests/native/Joined.h"
#include "tests/native/MemoryStore.h"

namespace {

// Stands before the two paths below because they are built from it, and variables of one source
// file are initialised in the order written.
const String kAppData = u"C:\\Users\\me\\AppData\\Roaming";
const String kWeChatConfig = kAppData + u"\\Tencent\\WeChat\\All Users\\config\\3ebffe94.ini";
const String kXWeChatConfig = kAppData + u"\\Tencent\\xwechat\\config\\51a1fffea11325a1e4104c6b3de47af7.ini";

// How the program comes to a store on \\nas\wechat.
enum class Way { ConfigLine, FileSavePath, XWeChatConfig, ChosenByHand };

// One row of the table below. Its texts are pointers to string literals, so nothing has to be kept
// alive or freed.
struct Share {
    const char* name;
    Way way;
    const char16_t* given;  // the text WeChat's setting holds, or the folder the user picks
    const char16_t* root;   // the store folder the program is to work in
    const char16_t* tail;   // from an account's folder to its month folders
};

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

// GoogleTest finds this through the namespace of Share, so it has to stay beside the struct;
// without it a failing case would be printed as raw bytes.
void PrintTo(const Share& share, std::ostream* out) { *out << share.name; }

}  // namespace

class NetworkStoreTest : public MemoryStoreTest, public ::testing::WithParamInterface<Share> {
protected:
    const Share& s = GetParam();
    const LocalDate today{2024, 5, 15};
    // For the first row this is \\nas\wechat\WeChat Files\wxid_share01\FileStorage\File. The
    // String around the root is needed because two plain character pointers cannot be added.
    String ShareFileDir() const { return String(s.root) + u"\\wxid_share01" + s.tail; }
    String Month(const char16_t* month) const { return ShareFileDir() + u"\\" + month; }
    String File(const char16_t* month, const char16_t* name) const { return Month(month) + u"\\" + name; }

    // The share's one account, found the way the case names.
    Account FindTheShare()
    {
        ShellFolder(u"AppData", kAppData);
        // Two files in each of two months and one more below: three folders and five files, the
        // counts the batch test expects. The order of creation is also the order in which the
        // listing modes are expected to name the months.
        for (const char16_t* month : {u"2024-04", u"2024-05"})
            for (const char16_t* name : {u"a.docx", u"b.pdf"})
                p.fs.MakeFile(File(month, name), 0x21);
        p.fs.MakeFile(File(u"2023-12", u"old.txt"), 0x21);
        std::vector<Account> accounts;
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
            accounts = WeChatFilesAccounts(s.given);
            break;
        }
        // The roots must be found before the accounts are listed, as the two globals are read
        // right after. A folder picked by hand skips this search.
        if (s.way != Way::ChosenByHand) {
            FindStoreRoots();
            accounts = AccountsOfBothStores(gWeChatFilesDir, gXWeChatFilesDir);
        }
        // ASSERT_EQ cannot be used in a function that returns a value, so the failure is recorded
        // with both roots and an empty account returned, which also keeps front() off an empty
        // list.
        if (accounts.size() != 1) {
            ADD_FAILURE() << Joined({gWeChatFilesDir, gXWeChatFilesDir});
            return {};
        }
        return accounts.front();
    }
};

TEST_P(NetworkStoreTest, AccountAndMonthFoldersKeepTheShare)
{
    const Account account = FindTheShare();
    EXPECT_EQ(U8(account.name), "wxid_share01");
    EXPECT_EQ(U8(account.monthFolderParent), U8(ShareFileDir()));
    const auto dirs = [&](MonthMode mode, std::vector<String> checked = {}) {
        return Joined(GetYearMonthDirs(account.monthFolderParent, mode, today, checked));
    };
    EXPECT_EQ(dirs(MonthMode::CurMonth), U8(Month(u"2024-05")));
    EXPECT_EQ(dirs(MonthMode::LastYearMonth), U8(Month(u"2024-05")));
    EXPECT_EQ(dirs(MonthMode::AllMonthsOfCurYear), Joined({Month(u"2024-04"), Month(u"2024-05")}));
    EXPECT_EQ(dirs(MonthMode::AllYearMonths), Joined({Month(u"2024-04"), Month(u"2024-05"), Month(u"2023-12")}));
    EXPECT_EQ(dirs(MonthMode::CustomYearMonths, {u"2023-12"}), U8(Month(u"2023-12")));
    // The padding at the end has to go while the two backslashes at the start stay.
    EXPECT_EQ(U8(GetLatestYearMonthDir(ShareFileDir() + u"\\\\ ")), U8(Month(u"2024-05")));
}

TEST_P(NetworkStoreTest, TheBatchChangesTheSharesFilesAndCountsThem)
{
    const Account account = FindTheShare();
    NoBatchProgress unwatched;
    // Takes the read-only bit 0x1 away, so 0x21 becomes 0x20.
    const BatchCounts counts = ChangeFilesAttrs(
        GetYearMonthDirs(account.monthFolderParent, MonthMode::AllYearMonths, today, {}), 0x1, true, unwatched);
    EXPECT_EQ(counts.folders, 3);
    EXPECT_EQ(counts.files, 5);
    ASSERT_EQ(p.fs.writes.size(), 5u);
    // Comparing the whole prefix catches a path that lost one leading backslash, which would
    // differ at its second character.
    for (const auto& write : p.fs.writes)
        EXPECT_EQ(U8(write.first.substr(0, ShareFileDir().size())), U8(ShareFileDir()));
    EXPECT_EQ(p.fs.RawAttributes(File(u"2023-12", u"old.txt")), 0x20u);
}

TEST_P(NetworkStoreTest, TheWatchIsOnTheSharesCurrentMonth)
{
    const Account account = FindTheShare();
    // No date is passed here: the month comes from the in-memory clock, which has to stand in the
    // same month as the fixture's own date.
    const MonthWatch watch(account.name, account.monthFolderParent);
    EXPECT_FALSE(watch.Waiting());
    EXPECT_EQ(U8(watch.Folder()), U8(Month(u"2024-05")));
    EXPECT_EQ(p.watches.OpenFolders(), std::vector<String>{Month(u"2024-05")});
}

INSTANTIATE_TEST_SUITE_P(Ways, NetworkStoreTest, ::testing::ValuesIn(kShares),
                         [](const ::testing::TestParamInfo<Share>& info) {
                             std::string name;
                             // GoogleTest allows no spaces or quotes in a test name, so "WeChat 3
                             // configuration line" becomes WeChat3configurationline. Names in the
                             // table must still differ after this. The cast keeps a negative char
                             // from reaching isalnum, where it would be undefined behaviour.
                             for (const char* c = info.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });
