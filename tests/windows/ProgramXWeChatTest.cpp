// WeChat 4's "xwechat_files" store on the real system: found at start-up through its
// configuration file (in each encoding WeChat 4 writes it) and through the Documents folder the
// shell reports, listed after the "WeChat Files" accounts, and worked on by the batch and the
// watch in its "msg\file" month folders.
#include "tests/windows/ProgramFixture.h"

namespace {

constexpr DWORD RO = FILE_ATTRIBUTE_READONLY;
constexpr DWORD HI = FILE_ATTRIBUTE_HIDDEN;

const char16_t* const kConfigFolder = u"AppData\\Tencent\\xwechat\\config";
const char16_t* const kConfigFile = u"AppData\\Tencent\\xwechat\\config\\51a1fffea11325a1e4104c6b3de47af7.ini";
const char16_t* const kUserShellFolders = u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

// Gives the byte layout of a UTF-16LE file: the mark FF FE, then each code unit low byte first.
// For example, U+79FB goes out as FB 79. A character outside the basic plane is already two units
// in a String and is written as both. No terminator is added, so a case that wants NULs after the
// text appends them itself.
std::string Utf16LeWithMark(const String& text)
{
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

// The saved "Personal" value is taken aside when the fixture is constructed, before SetUp
// overwrites it, and its destructor puts it back even when an assertion ends the test early.
class ProgramXWeChatTest : public ProgramTest {
protected:
    // The Documents folder as the shell reports it, moved into the scratch folder.
    SavedRegistryValue userPersonal{HKEY_CURRENT_USER, kUserShellFolders, u"Personal"};
    const String documents = scratch / u"Documents";

    void SetUp() override
    {
        userPersonal.PutText(REG_EXPAND_SZ, documents);
        // Outermost folder first, so each one finds its parent in place. The last is the folder
        // that kConfigFile is later written into.
        for (const char16_t* part : {u"AppData\\Tencent", u"AppData\\Tencent\\xwechat", kConfigFolder})
            scratch.MakeDir(part);
    }

    // base\xwechat_files\<account>\msg\file and its months; returns the month-folder parent.
    String AddXAccount(const String& base, const String& account, std::initializer_list<String> months = {})
    {
        String dir = base;
        // CreateDirectoryW makes one level at a time, so dir grows from the store down and base
        // itself must exist. The results are ignored on purpose: a second account under the same
        // base finds "xwechat_files" already there, and that is no failure.
        for (const String& part : {String(u"\\xwechat_files"), u"\\" + account, String(u"\\msg"), String(u"\\file")}) {
            dir += part;
            ::CreateDirectoryW(W(dir).c_str(), nullptr);
        }
        for (const String& month : months)
            ::CreateDirectoryW(W(dir + u"\\" + month).c_str(), nullptr);
        return dir;
    }

    // The path must lie inside the scratch folder: its length plus one separator is cut off to get
    // the relative name that scratch.MakeFile is given. The full path is returned so that the
    // caller can look at the file later.
    String MakeFileAt(const String& path, DWORD attributes)
    {
        scratch.MakeFile(path.substr(scratch.Path().size() + 1), "x", attributes | FILE_ATTRIBUTE_ARCHIVE);
        return path;
    }
};

}  // namespace

TEST_F(ProgramXWeChatTest, StartUpFindsTheStoreThroughTheConfigurationFile)
{
    // SetUp only writes the registry value; whether the shell follows it depends on the system.
    // Where it does not, a store under documents is not in the folder the shell reports, and the
    // result would say nothing.
    if (Platform().shell->DocumentsFolder() != documents)
        GTEST_SKIP() << "the shell does not report the moved Documents folder";
    AddAccount(u"wxid_three");
    // The name holds Chinese characters and a space, so a path read in the wrong encoding or cut
    // at the space would not lead to this folder.
    const String moved = scratch.MakeDir(u"移走的 微信");
    AddXAccount(moved, u"wxid_3fhkjy8fz0wc11_2b47");
    // Its "msg\file" is removed again on the next line, leaving an entry beside the real account
    // that has no month-folder parent. The expected list below must not contain it.
    AddXAccount(moved, u"all_users");
    ::RemoveDirectoryW(W(moved + u"\\xwechat_files\\all_users\\msg\\file").c_str());
    AddXAccount(documents, u"wxid_documents_0000");  // the default place, not taken here

    std::string utf8 = ToUtf8(moved);
    struct Case {
        const char* what;
        std::string bytes;
    } const cases[] = {
        {"UTF-16LE with a mark, NULs after it", Utf16LeWithMark(moved) + std::string(4, '\0')},
        {"UTF-8 with a mark and a line break", "\xEF\xBB\xBF" + utf8 + "\r\n"},
        {"UTF-8 in double quotes", "\"" + utf8 + "\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scratch.MakeFile(kConfigFile, c.bytes);
        Start();
        EXPECT_EQ(U8(gXWeChatFilesDir), U8(moved + u"\\xwechat_files"));
        EXPECT_EQ(Items(), (std::vector<String>{u"wxid_three", u"wxid_3fhkjy8fz0wc11_2b47"}));
        EXPECT_TRUE(dialogs.boxes.empty()) << Boxes();
    }
}

TEST_F(ProgramXWeChatTest, StartUpFindsTheStoreInTheDocumentsFolder)
{
    if (Platform().shell->DocumentsFolder() != documents)
        GTEST_SKIP() << "the shell does not report the moved Documents folder";
    AddXAccount(documents, u"kenny_blog_ba4b");
    struct Case {
        const char* what;
        // nullopt stands for no file at all, which differs from an empty one. The garbage case
        // passes its length, 4, because the literal has a NUL in third place and would otherwise
        // end after two bytes.
        std::optional<std::string> bytes;
    } const cases[] = {
        {"no configuration file", std::nullopt},
        {"the Documents marker", std::string("MyDocument:\r\n")},
        {"a folder that is gone", ToUtf8(scratch / u"不存在")},
        {"garbage", std::string("\x80\x81\0\xFE", 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::DeleteFileW(W(scratch / kConfigFile).c_str());
        // The file of the case before has just been deleted, so a case without bytes really starts
        // with none.
        if (c.bytes)
            scratch.MakeFile(kConfigFile, *c.bytes);
        Start();
        EXPECT_EQ(U8(gXWeChatFilesDir), U8(documents + u"\\xwechat_files"));
        EXPECT_EQ(Items(), std::vector<String>{u"kenny_blog_ba4b"});
        EXPECT_EQ(U8(Text(cbb_WxIDList)), "kenny_blog_ba4b");
        EXPECT_TRUE(dialogs.boxes.empty()) << Boxes();
    }
}

// Asked for Documents, the shell writes "Shell Folders\Personal" anew; WeChat 4's lookup asks it,
// and the "WeChat Files" discovery, which reads that value, still finds what it said before.
TEST_F(ProgramXWeChatTest, TheWeChat4LookupLeavesThePersonalValueToTheDiscovery)
{
    if (Platform().shell->DocumentsFolder() != documents)
        GTEST_SKIP() << "the shell does not report the moved Documents folder";
    const String elsewhere = scratch.MakeDir(u"personal");
    // Both places get a "WeChat Files" folder, each with a differently named account, so the list
    // shows which of the two the discovery took.
    for (const String& store : {elsewhere, documents})
        scratch.MakeDir(store.substr(scratch.Path().size() + 1) + u"\\WeChat Files");
    const String account = elsewhere + u"\\WeChat Files\\wxid_pers01";
    const String other = documents + u"\\WeChat Files\\wxid_doc001";
    // The empty part makes the account folder itself, which the two deeper levels need first.
    for (const String& dir : {account, other})
        for (const char16_t* part : {u"", u"\\FileStorage", u"\\FileStorage\\File"})
            ::CreateDirectoryW(W(dir + part).c_str(), nullptr);
    fileSavePath.Delete();
    // This must come after the DocumentsFolder call above: that call makes the shell write the
    // value anew and would replace elsewhere with documents. From here on, only the lookup inside
    // Start can disturb it, and then wxid_doc001 would be listed instead of wxid_pers01.
    personal.PutText(REG_SZ, elsewhere);

    Start();
    EXPECT_EQ(U8(gWeChatFilesDir), U8(elsewhere + u"\\WeChat Files"));
    EXPECT_EQ(Items(), std::vector<String>{u"wxid_pers01"});
    EXPECT_TRUE(dialogs.boxes.empty()) << Boxes();
}

TEST_F(ProgramXWeChatTest, BatchClearsReadOnlyOnAWeChat4Account)
{
    // Plain UTF-8 with neither mark nor quotes, a form that the start-up cases do not cover.
    scratch.MakeFile(kConfigFile, ToUtf8(base));
    const String fileDir = AddXAccount(base, u"wxid_batch_2b47", {u"2023-04", u"2023-05"});
    const String newer = MakeFileAt(fileDir + u"\\2023-05\\合同.docx", RO);
    const String hidden = MakeFileAt(fileDir + u"\\2023-05\\照片.jpg", RO | HI);
    const String older = MakeFileAt(fileDir + u"\\2023-04\\上月.docx", RO);
    Start();
    Show();
    ASSERT_EQ(U8(Text(cbb_WxIDList)), "wxid_batch_2b47");

    // Of the two months the account has, this choice is expected to take the later, 2023-05, and
    // leave 2023-04 alone.
    Click(rb_LastYearMonth);
    Click(btn_DelAttributes);
    EXPECT_EQ(KeptBits(newer), 0u);
    // Only the read-only bit goes: RO | HI becomes HI.
    EXPECT_EQ(KeptBits(hidden), HI);
    EXPECT_EQ(KeptBits(older), RO) << "another month";
    ASSERT_EQ(dialogs.boxes.size(), 1u) << Boxes();
    // One folder, 2023-05, and its two files; the file in 2023-04 is not counted.
    EXPECT_EQ(U8(dialogs.boxes[0].text), U8(u"已处理 \r\r文件夹：1 个\r文件：2 个文件"));
}

TEST_F(ProgramXWeChatTest, TheWatchClearsANewFileInThisMonthOfMsgFile)
{
    scratch.MakeFile(kConfigFile, Utf16LeWithMark(base));
    const String monthDir = AddXAccount(base, u"wxid_watch_2b47", {CurrentMonth()}) + u"\\" + CurrentMonth();
    Start();
    Show();
    ASSERT_EQ(U8(Text(cbb_WxIDList)), "wxid_watch_2b47");
    ClickSpeedButton(btn_MonitorNewFiles);
    // Fatal rather than an EXPECT, because the next line dereferences the watch.
    ASSERT_NE(F().Watch(), nullptr);
    EXPECT_EQ(U8(F().Watch()->Folder()), U8(monthDir));
    EXPECT_EQ(U8(Caption()), "Quenbrook 1.0    [监视模式]");

    // A new file that another program makes there.
    const String path = monthDir + u"\\新文件.xlsx";
    ASSERT_EQ(RunOutside(u"filemaker.exe", {u"make", path, u"r"}), 0);
    // The clearing comes some time after filemaker has ended, so the bits are polled while
    // messages are pumped, not read once.
    EXPECT_TRUE(PumpUntil([&] { return KeptBits(path) == 0; }));
    EXPECT_TRUE(dialogs.boxes.empty()) << Boxes();
}
