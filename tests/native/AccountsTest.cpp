// Which folders of the two stores are accounts, in which order, and which folder holds an
// account's months.
#include "store/Accounts.h"
#include "tests/native/Joined.h"
#include "tests/native/MemoryStore.h"

namespace {

// Keeps the list's order, so comparing the result with an expected list checks the enumeration
// order as well as which accounts are present.
std::vector<String> Names(const std::vector<Account>& accounts)
{
    std::vector<String> names;
    for (const Account& account : accounts)
        names.push_back(account.name);
    return names;
}

}  // namespace

// Adds the second store's root to the memory platform and helpers of MemoryStoreTest. MsgFile
// gives the folder that makes an xwechat_files folder an account, which is also the month parent
// expected for it.
class AccountsTest : public MemoryStoreTest {
protected:
    const String xroot = u"E:\\Moved\\xwechat_files";
    String MsgFile(const String& account) const { return xroot + u"\\" + account + u"\\msg\\file"; }
};

TEST_F(AccountsTest, WhichWeChatFilesFoldersAreAccounts)
{
    // The rows pin two ways to qualify: "wxid_" in either case plus at least one more unit, or a
    // first six units that start with a letter and go on with letters, digits, '_' or '-'. What
    // follows the sixth unit is free: "abcdef.old" passes because the dot is seventh, "abcde"
    // fails for being one short, and "All Users" fails on the blank in fourth place.
    struct Case {
        String name;
        bool listed;
    } const cases[] = {
        {u"wxid_abc123", true},
        {u"WXID_x", true},
        {u"wxid_", false},
        {u"abcdef", true},
        {u"A1_b-c", true},
        {u"abcde", false},
        {u"abcdef.old", true},
        {u"abcdefghijklmnopqrstuvwxyzabcd", true},
        {u"1abcdef", false},
        {u"ab cdef", false},
        {u"All Users", false},
        {u"abcdef ghi", true},
        // Unpaired surrogates, which Windows keeps in names as they are.
        {u"abcdef\xD800", true},  // the first six characters qualify
        {u"abcdef\xDC00x", true},
        {u"wxid_\xD800", true},  // "wxid_" and one more unit
        {u"wxid_\xDFFF\xD800", true},
        {u"WXID_\xDBFF", true},
        {u"abc\xD800" u"def", false},  // a lone unit among the first six
        {u"\xD800" u"abcdef", false},
        {u"wxid\xD800_a", false},
        // Characters a shell or a quote would take.
        {u"abcdef&calc", true},
        {u"abcdef%PATH%", true},
        {u"abcdef”q”", true},
        {u"abcdef\u3000ideographic", true},
        {u"wxid_😀", true},
    };
    // Filled in the order the folders are made, so the later comparison also fails if the listing
    // is sorted.
    std::vector<String> expected;
    for (const auto& c : cases) {
        AddAccount(c.name);
        if (c.listed)
            expected.push_back(c.name);
    }
    // Two near misses whose names would qualify: one folder has FileStorage but no File in it, the
    // other is a plain file. Neither goes into expected.
    p.fs.MakeDir(root + u"\\wxid_nofiles\\FileStorage");
    p.fs.MakeFile(root + u"\\wxid_afile");
    const std::vector<Account> accounts = WeChatFilesAccounts(root);
    EXPECT_EQ(Names(accounts), expected) << Joined(Names(accounts));
    for (const Account& account : accounts)
        EXPECT_EQ(account.monthFolderParent, FileDir(account.name));
}

TEST_F(AccountsTest, EnumerationOrderIsKept)
{
    // Deliberately not alphabetical: a sorted listing would put alpha_account first.
    for (const char16_t* name : {u"zeta_account", u"wxid_b", u"alpha_account"})
        AddAccount(name);
    EXPECT_EQ(Joined(Names(WeChatFilesAccounts(root))), "zeta_account | wxid_b | alpha_account");
    // A root that does not exist gives an empty list, not an error.
    EXPECT_TRUE(WeChatFilesAccounts(u"D:\\Nowhere").empty());
}

TEST_F(AccountsTest, ANestedRootListsEverySubFolderWithFiles)
{
    // Below a folder that is itself an account, the name rule does not apply: "1x" and "ab" are
    // both shorter than six units and one starts with a digit, yet both are listed. Having
    // FileStorage\File still decides, so nofiles is left out.
    const String nested = root + u"\\wxid_outer\\WeChat Files";
    p.fs.MakeDir(nested + u"\\1x\\FileStorage\\File");
    p.fs.MakeDir(nested + u"\\ab\\FileStorage\\File");
    p.fs.MakeDir(nested + u"\\nofiles");
    EXPECT_EQ(Joined(Names(WeChatFilesAccounts(nested))), "1x | ab");
}

TEST_F(AccountsTest, TenThousandFoldersUnderWeChatFiles)
{
    // Created in a scrambled order; some are no accounts by name, some lack FileStorage\File.
    constexpr int kFolders = 10000;
    std::vector<String> expected;
    for (int i = 0; i < kFolders; ++i) {
        // 7919 shares no factor with 10000, so n takes each value from 0 to 9999 once, starting 0,
        // 7919, 5838. The largest product, 9999 * 7919, is about 79 million and fits an int.
        const int n = (i * 7919) % kFolders;
        const String digits = IntToStr(n);
        if (n % 3 == 0) {
            p.fs.MakeDir(root + u"\\1x" + digits + u"\\FileStorage\\File");  // begins with a digit
        } else if (n % 5 == 0) {
            // A good name without the File folder. Multiples of 15 never get here, since the
            // branch for 3 takes them first.
            p.fs.MakeDir(root + u"\\wxid_" + digits + u"\\FileStorage");
        } else {
            // n = 7 gives wxid_7 and n = 8 gives acct_8, which just reaches the six units a plain
            // name needs. 5333 of the 10000 folders end up in expected.
            const String name = (n % 2 ? u"wxid_" : u"acct_") + digits;
            p.fs.MakeDir(root + u"\\" + name + u"\\FileStorage\\File");
            expected.push_back(name);
        }
    }
    EXPECT_EQ(Names(WeChatFilesAccounts(root)), expected);
}

TEST_F(AccountsTest, XWeChatAccountsAreFoldersHoldingMsgFile)
{
    // At first all four are empty folders; only the two that get msg\file below may be listed.
    for (const char16_t* name : {u"wxid_3fhkjy8fz0wc11_2b47", u"all_users", u"kenny_blog_ba4b", u"Backup"})
        p.fs.MakeDir(xroot + u"\\" + name);
    p.fs.MakeDir(MsgFile(u"wxid_3fhkjy8fz0wc11_2b47"));
    p.fs.MakeDir(MsgFile(u"kenny_blog_ba4b"));
    p.fs.MakeDir(MsgFile(u"x"));  // no pattern for WeChat 4's names: the folder's content decides
    // From here on each entry lacks one thing: no msg, msg without file, msg holding another
    // folder, a file in place of the account folder, and a file in place of msg\file.
    p.fs.MakeDir(xroot + u"\\all_users\\config");
    p.fs.MakeDir(xroot + u"\\Backup\\msg");
    p.fs.MakeDir(xroot + u"\\WMPF\\msg\\attach");
    p.fs.MakeFile(xroot + u"\\applet");
    p.fs.MakeFile(xroot + u"\\filebox_1234\\msg\\file");  // a file named "file" is no folder

    const std::vector<Account> accounts = XWeChatFilesAccounts(xroot);
    EXPECT_EQ(Joined(Names(accounts)), "wxid_3fhkjy8fz0wc11_2b47 | kenny_blog_ba4b | x")
        << "enumeration order, non-accounts left out";
    for (const Account& account : accounts)
        EXPECT_EQ(U8(account.monthFolderParent), U8(MsgFile(account.name)));
    EXPECT_TRUE(XWeChatFilesAccounts(u"E:\\Nowhere\\xwechat_files").empty());
}

TEST_F(AccountsTest, BothStoresListWeChatFilesFirstAndANameFoundInBothOnce)
{
    AddAccount(u"wxid_old");
    AddAccount(u"shared_name");
    // SHARED_NAME differs from the account above only in case, so it must count as the same one.
    for (const char16_t* name : {u"wxid_new_2b47", u"SHARED_NAME", u"kenny_blog_ba4b"})
        p.fs.MakeDir(MsgFile(name));
    const std::vector<Account> accounts = AccountsOfBothStores(root, xroot);
    EXPECT_EQ(Joined(Names(accounts)), "wxid_old | shared_name | wxid_new_2b47 | kenny_blog_ba4b");

    struct Case {
        const char16_t* name;
        // Empty when the name must not be found.
        std::optional<String> parent;
    } const cases[] = {
        {u"shared_name", FileDir(u"shared_name")},  // the duplicate means the "WeChat Files" one
        {u"Shared_Name", FileDir(u"shared_name")},
        {u"KENNY_BLOG_BA4B", MsgFile(u"kenny_blog_ba4b")},
        {u"nobody", std::nullopt},
        {u"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(U8(c.name));
        // The lookup ignores case and returns null for an unknown or empty name.
        const Account* found = FindAccount(accounts, c.name);
        ASSERT_EQ(found != nullptr, c.parent.has_value());
        if (found) {
            EXPECT_EQ(U8(found->monthFolderParent), U8(*c.parent));
        }
    }
    // An empty root leaves that store out. With xwechat_files alone there is no duplicate, so
    // SHARED_NAME appears in its own spelling.
    EXPECT_EQ(Joined(Names(AccountsOfBothStores(root, u""))), "wxid_old | shared_name");
    EXPECT_EQ(Joined(Names(AccountsOfBothStores(u"", xroot))), "wxid_new_2b47 | SHARED_NAME | kenny_blog_ba4b");
}

// The folders a logon start waits for are the ones whose coming lists the account, in either store.
TEST_F(AccountsTest, TheFoldersWaitedForAnAccountAreTheOnesThatListIt)
{
    EXPECT_EQ(Joined(AccountMonthParents(u"", u"", u"wxid_new")), "") << "no store known: nothing to wait for";
    for (const bool weChatFiles : {true, false}) {
        SCOPED_TRACE(weChatFiles ? "WeChat Files" : "xwechat_files");
        // One folder for each store, "WeChat Files" first; the index in the comparison below
        // relies on that order.
        const std::vector<String> both = AccountMonthParents(root, xroot, u"wxid_new");
        ASSERT_EQ(both.size(), 2u);
        // Holds in the second pass only because the first one removes its account at the end.
        EXPECT_EQ(FindAccount(AccountsOfBothStores(root, xroot), u"wxid_new"), nullptr);
        const std::vector<String> one =
            weChatFiles ? AccountMonthParents(root, u"", u"wxid_new") : AccountMonthParents(u"", xroot, u"wxid_new");
        ASSERT_EQ(one.size(), 1u);
        EXPECT_EQ(U8(one.front()), U8(both[weChatFiles ? 0 : 1]));
        // Making this single folder must be enough for the account to be listed.
        p.fs.MakeDir(one.front());
        const std::vector<Account> accounts = AccountsOfBothStores(root, xroot);
        const Account* found = FindAccount(accounts, u"wxid_new");
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(U8(found->monthFolderParent), U8(one.front()));
        // Two levels up from FileStorage\File or msg\file is the account's own folder, so the next
        // pass starts without the account.
        p.fs.Remove(ExtractFileDir(ExtractFileDir(one.front())));
    }
}
