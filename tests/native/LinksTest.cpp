// Links and the store: the batch, the month listings and the watch never act through a link at or
// below the month folders, while links above them (a store moved to another drive) keep working.
#include "attrs/ChangeFilesAttrs.h"
#include "attrs/MonthWatch.h"
#include "attrs/NewFileMonitor.h"
#include "store/MonthFolders.h"
#include "tests/native/Joined.h"
#include "tests/native/MemoryStore.h"

namespace {

class NoProgress : public BatchProgress {
public:
    void Begin(std::size_t) override {}
    void Folder(std::size_t, std::size_t) override {}
    void File() override {}
    void End() override {}
};

constexpr std::uint32_t kReadOnly = 0x1, kHidden = 0x2, kSystem = 0x4;

class LinksTest : public MemoryStoreTest {
protected:
    // Outside the store: what a link in it could lead to.
    const String outsideFolder = u"C:\\outside2";
    const String outsideFile = u"C:\\outside\\o1.txt";
    const String victim = u"D:\\windows\\qbvictim.ini";
    const String inFolderOutside = outsideFolder + u"\\t.txt";

    std::uint32_t Word(const String& path) { return p.fs.RawAttributes(path); }

    void MakeOutside()
    {
        p.fs.MakeFile(outsideFile, 0x21);
        p.fs.MakeFile(victim, 0x21);
        p.fs.MakeFile(inFolderOutside, 0x21);
    }
    // An account whose month folders hold the store's own files and links leading out of it.
    std::vector<String> MakeLinkedAccount(const String& fileDir)
    {
        MakeOutside();
        p.fs.MakeFile(fileDir + u"\\2026-11\\own.txt", 0x21);
        p.fs.MakeLink(fileDir + u"\\2026-11\\link-o1.txt", outsideFile, false);
        // Relative to the link's folder: up through File, FileStorage, the account, the store, "Data".
        p.fs.MakeLink(fileDir + u"\\2026-11\\rel.ini", u"..\\..\\..\\..\\..\\..\\windows\\qbvictim.ini", false);
        p.fs.MakeLink(fileDir + u"\\2026-11\\dangling.txt", u"E:\\gone.txt", false);
        p.fs.MakeLink(fileDir + u"\\2025-05", outsideFolder, true);
        // A second name of a file outside, which a program that cannot change it may make.
        p.fs.MakeHardLink(fileDir + u"\\2026-11\\hard.ini", victim);
        return {fileDir + u"\\2026-11\\own.txt"};
    }
    void ExpectOutsideUntouched()
    {
        EXPECT_EQ(Word(outsideFile), 0x21u);
        EXPECT_EQ(Word(victim), 0x21u);
        EXPECT_EQ(Word(inFolderOutside), 0x21u);
    }
};

}  // namespace

// The store's upper levels may be links the user made: each row puts one there.
TEST_F(LinksTest, TheBatchClearsTheStoresOwnFilesAndNothingALinkLeadsTo)
{
    struct Row {
        const char* what;
        String account;
        String linkAt, linkTarget;  // empty: no link above the month folders
    } const rows[] = {
        {"no link above", u"wxid_a", u"", u""},
        {"the account folder", u"wxid_b", root + u"\\wxid_b", u"F:\\Accounts\\wxid_b"},
        {"the month folders' parent", u"wxid_c", FileDir(u"wxid_c"), u"F:\\Files"},
        {"the store root moved to another drive", u"wxid_d", u"E:\\WeChat Files", u"F:\\Moved\\WeChat Files"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const String store = row.account == String(u"wxid_d") ? row.linkAt : root;
        const String fileDir = store + u"\\" + row.account + u"\\FileStorage\\File";
        // The real folders lie at the target; the store reaches them through the link.
        const String realFileDir = row.linkAt.empty() ? fileDir : row.linkTarget + fileDir.substr(row.linkAt.size());
        const std::vector<String> own = MakeLinkedAccount(realFileDir);
        if (!row.linkAt.empty() && !p.fs.DirectoryExists(row.linkAt))
            p.fs.MakeLink(row.linkAt, row.linkTarget, true);

        EXPECT_EQ(Joined(GetYearMonthDirs(fileDir, MonthMode::AllYearMonths, {2026, 11, 2}, {})),
                  Joined({fileDir + u"\\2026-11"}))
            << "a month folder that is a link is no month of the store";
        EXPECT_EQ(U8(GetLatestYearMonthDir(fileDir)), U8(fileDir + u"\\2026-11"));

        NoProgress progress;
        // Every month by hand, the linked one among them.
        const BatchCounts cleared = ChangeFilesAttrs({fileDir + u"\\2025-05", fileDir + u"\\2026-11"}, kReadOnly,
                                                     true, progress);
        EXPECT_EQ(cleared.folders, 1) << "the linked month folder is not entered";
        EXPECT_EQ(cleared.files, 1) << "links are not counted";
        EXPECT_EQ(Word(own[0]), 0x20u);
        ExpectOutsideUntouched();

        const BatchCounts set = ChangeFilesAttrs({fileDir + u"\\2025-05", fileDir + u"\\2026-11"},
                                                 kReadOnly | kHidden | kSystem, false, progress);
        EXPECT_EQ(set.files, 1);
        EXPECT_EQ(Word(own[0]), 0x27u);
        ExpectOutsideUntouched();
        EXPECT_EQ(Word(realFileDir + u"\\2026-11\\link-o1.txt"), 0x420u) << "nor is the link itself written";
    }
}

TEST_F(LinksTest, TheWriteRefusesALinkAFileOfTwoNamesAndALinkedFolder)
{
    const String fileDir = FileDir(u"wxid_a");
    const String nov = fileDir + u"\\2026-11";
    p.fs.MakeDir(fileDir);
    MakeLinkedAccount(fileDir);
    EXPECT_EQ(p.fs.HoldFolder(fileDir + u"\\2025-05"), nullptr) << "a linked month folder is never held";
    EXPECT_EQ(p.fs.HoldFolder(nov + u"\\own.txt"), nullptr) << "nor a file";
    const std::unique_ptr<HeldFolder> held = p.fs.HoldFolder(nov);
    ASSERT_NE(held, nullptr);
    struct Row {
        const char16_t* name;
        EntryWrite result;
    } const rows[] = {
        {u"own.txt", EntryWrite::Done},       {u"link-o1.txt", EntryWrite::Link}, {u"rel.ini", EntryWrite::Link},
        {u"dangling.txt", EntryWrite::Link},  {u"hard.ini", EntryWrite::Link},    {u"missing.txt", EntryWrite::Gone},
    };
    for (const Row& row : rows)
        EXPECT_EQ(held->WriteEntry(row.name, [](std::uint32_t) { return 0x20u; }).outcome, row.result) << U8(row.name);
    EXPECT_EQ(Word(nov + u"\\own.txt"), 0x20u);
    EXPECT_EQ(Word(nov + u"\\hard.ini"), 0x21u);
    ExpectOutsideUntouched();
    EXPECT_TRUE(p.fs.PlainFolderExists(nov));
    EXPECT_FALSE(p.fs.PlainFolderExists(fileDir + u"\\2025-05"));
    EXPECT_TRUE(p.fs.DirectoryExists(fileDir + u"\\2025-05")) << "the link itself leads to a folder";
}

TEST_F(LinksTest, TheWatchNeitherEntersALinkedMonthNorWritesALinkThatArrives)
{
    const String fileDir = FileDir(u"wxid_a");
    const String may = fileDir + u"\\2024-05";
    MakeOutside();
    p.fs.MakeLink(may, outsideFolder, true);
    p.clock.fileTime += 10'000'000;
    MonthWatch watch(u"wxid_a", fileDir);
    const std::unique_ptr<WatchThread> thread = p.watches.Start([](WatchThread&) {});
    EXPECT_TRUE(watch.Waiting()) << "a month folder that is a link is waited for, as a missing one";
    EXPECT_EQ(Joined(p.watches.OpenFolders(FolderWatchScope::FolderNames)), Joined({fileDir}));
    p.fs.MakeFile(inFolderOutside + u"2", 0x21);
    EXPECT_EQ(watch.NextArrival(*thread), std::nullopt);

    // The link goes and a real folder comes: a link that arrives in it is no arrival to clear.
    p.fs.Remove(may);
    p.fs.MakeDir(may);
    watch.Review();
    EXPECT_FALSE(watch.Waiting());
    p.fs.MakeLink(may + u"\\link-o1.txt", outsideFile, false);
    p.fs.MakeFile(may + u"\\new.txt", 0x21);
    while (const auto arrival = watch.NextArrival(*thread))
        watch.Clear(*arrival, *thread);
    EXPECT_EQ(Word(may + u"\\new.txt"), 0x20u);
    ExpectOutsideUntouched();

    // The folder replaced by a link while watched: the look at the folder finds nothing to clear.
    p.fs.Remove(may);
    p.fs.MakeLink(may, outsideFolder, true);
    watch.Review();
    EXPECT_TRUE(watch.Waiting());
    while (const auto arrival = watch.NextArrival(*thread))
        watch.Clear(*arrival, *thread);
    ExpectOutsideUntouched();
}
