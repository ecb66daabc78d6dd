// Faults that strike while a batch or the monitor runs: files and month folders that change
// under it, locked files, paths at the length limit, names that are not valid UTF-16.
#include <functional>
#include <map>
#include <optional>

#include "tests/native/AppFixture.h"

class FaultBatchTest : public AppTest {
protected:
    String Month(const char16_t* month, const String& account = u"wxid_a")
    {
        return FileDir(account) + u"\\" + month;
    }
    String File(const char16_t* month, const String& name) { return Month(month) + u"\\" + name; }
    static std::string Summary(int folders, int files)
    {
        return "已处理 \r\r文件夹：" + std::to_string(folders) + " 个\r文件：" + std::to_string(files) + " 个文件";
    }

    // The fault strikes once, right after the first call named `call` on `path` has been made.
    void StrikeAfter(const char* call, const String& path, std::function<void()> fault)
    {
        auto armed = std::make_shared<bool>(false);
        p.fs.BeforeCall = [this, call, path, fault, armed](const char* now, const String& at) {
            if (*armed) {
                // Unhooked before the fault, which may call in again; the hook (this lambda)
                // dies with the reset, so the fault is kept by a copy.
                const std::function<void()> strike = fault;
                p.fs.BeforeCall = nullptr;
                strike();
                return;
            }
            if (std::string(now) == call && at == path)
                *armed = true;
        };
    }

    // What each listed path holds after the run: its word, or nothing when it is gone.
    void ExpectWords(const std::vector<std::pair<String, std::optional<std::uint32_t>>>& expected)
    {
        for (const auto& [path, word] : expected) {
            if (word)
                EXPECT_EQ(p.fs.RawAttributes(path), *word) << U8(path);
            else
                EXPECT_FALSE(p.fs.FileExists(path)) << U8(path);
        }
    }
    std::vector<std::string> Written()
    {
        std::vector<std::string> paths;
        for (const auto& write : p.fs.writes)
            paths.push_back(U8(write.first));
        return paths;
    }
};

TEST_F(FaultBatchTest, TheTreeChangesWhileTheBatchRuns)
{
    UseFileSavePath(base);
    AddAccount(u"wxid_a");
    Start();
    F().rb_AllYearMonths.SetChecked(true);

    const String a = Month(u"2024-04"), b = Month(u"2024-05");
    const String a1 = a + u"\\1.txt", a2 = a + u"\\2.txt", b1 = b + u"\\1.txt", b2 = b + u"\\2.txt";
    const String renamed = a + u"\\2 renamed.txt";
    using Words = std::vector<std::pair<String, std::optional<std::uint32_t>>>;
    struct Case {
        const char* name;
        const char* call;  // the fault strikes right after this call on this path
        String path;
        std::function<void()> fault;
        std::string box;  // the run's only box
        Words words;
        std::vector<std::string> written;
    } cases[] = {
        {"a file removed before its turn", "FindEntries", a, [&] { p.fs.Remove(a2); },
         U8(u"The specified file was not found\r\n[" + a2 + u"]."),
         {{a1, 0x20}, {a2, std::nullopt}, {b1, 0x21}, {b2, 0x21}}, {U8(a1)}},
        {"a file renamed before its turn", "FindEntries", a,
         [&] {
             p.fs.Remove(a2);
             p.fs.MakeFile(renamed, 0x21);
         },
         U8(u"The specified file was not found\r\n[" + a2 + u"]."),
         {{a1, 0x20}, {a2, std::nullopt}, {renamed, 0x21}, {b1, 0x21}, {b2, 0x21}}, {U8(a1)}},
        {"a file replaced by a folder of its name", "FindEntries", a,
         [&] {
             p.fs.Remove(a2);
             p.fs.MakeDir(a2);
         },
         U8(u"The specified file was not found\r\n[" + a2 + u"]."), {{a1, 0x20}, {b1, 0x21}, {b2, 0x21}},
         {U8(a1)}},
        // The write fails without a word; the file is still counted.
        {"a file locked", "FindEntries", a, [&] { p.fs.SetLocked(a2, true); }, Summary(2, 4),
         {{a1, 0x20}, {a2, 0x21}, {b1, 0x20}, {b2, 0x20}}, {U8(a1), U8(b1), U8(b2)}},
        {"a month folder removed between the folder list and its listing", "FindEntries", FileDir(u"wxid_a"),
         [&] { p.fs.Remove(b); }, Summary(1, 2), {{a1, 0x20}, {a2, 0x20}, {b1, std::nullopt}},
         {U8(a1), U8(a2)}},
        // The file's own check finds its folder gone and names the file.
        {"a month folder removed after its listing", "FindEntries", b, [&] { p.fs.Remove(b); },
         U8(u"The specified path was not found\r\n[" + b1 + u"]."), {{a1, 0x20}, {a2, 0x20}},
         {U8(a1), U8(a2)}},
        {"the first month folder removed after its listing", "FindEntries", a, [&] { p.fs.Remove(a); },
         U8(u"The specified path was not found\r\n[" + a1 + u"]."), {{b1, 0x21}, {b2, 0x21}}, {}},
        // Between a file's read and its write. The write is the second look at the file: only when
        // it fails is the path checked, to name the error with the same texts as a check before it.
        {"a file removed after its read", "GetAttributes", a2, [&] { p.fs.Remove(a2); },
         U8(u"The specified file was not found\r\n[" + a2 + u"]."),
         {{a1, 0x20}, {a2, std::nullopt}, {b1, 0x21}, {b2, 0x21}}, {U8(a1)}},
        // The folder takes no file's word.
        {"a file replaced by a folder after its read", "GetAttributes", a2,
         [&] {
             p.fs.Remove(a2);
             p.fs.MakeDir(a2);
         },
         U8(u"The specified file was not found\r\n[" + a2 + u"]."), {{a1, 0x20}, {a2, 0x10}, {b1, 0x21}, {b2, 0x21}},
         {U8(a1)}},
        {"a month folder removed after a file's read", "GetAttributes", a2, [&] { p.fs.Remove(a); },
         U8(u"The specified path was not found\r\n[" + a2 + u"]."), {{a1, std::nullopt}, {b1, 0x21}, {b2, 0x21}},
         {U8(a1)}},
        {"a file locked after its read", "GetAttributes", a2, [&] { p.fs.SetLocked(a2, true); }, Summary(2, 4),
         {{a1, 0x20}, {a2, 0x21}, {b1, 0x20}, {b2, 0x20}}, {U8(a1), U8(b1), U8(b2)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        p.fs.Remove(FileDir(u"wxid_a"));
        for (const String& file : {a1, a2, b1, b2})
            p.fs.MakeFile(file, 0x21);
        p.fs.writes.clear();
        Boxes().clear();
        StrikeAfter(c.call, c.path, c.fault);
        Press(F().btn_DelAttributes);
        p.fs.BeforeCall = nullptr;

        ASSERT_EQ(Boxes().size(), 1u) << "one box, and no summary after an error";
        EXPECT_EQ(LastBoxText(), c.box);
        const bool error = c.box.rfind("The specified", 0) == 0;
        EXPECT_EQ(U8(Boxes()[0].caption), error ? "Quenbrook" : "处理完毕");
        EXPECT_EQ(Boxes()[0].flags, error ? 0x10u : 0x40u);
        ExpectWords(c.words);
        EXPECT_EQ(Written(), c.written);
    }
}

TEST_F(FaultBatchTest, FilePathsAroundTheLengthLimit)
{
    UseFileSavePath(base);
    AddAccount(u"wxid_a", {u"2024-05"});
    Start();
    // The month folder's path is 52 characters; each file name brings a path to its length.
    const String month = Month(u"2024-05");
    ASSERT_EQ(month.size(), 52u);
    auto fileOfLength = [&](std::size_t length) { return month + u"\\" + String(length - 53, u'f'); };
    const String f259 = fileOfLength(259), f260 = fileOfLength(260), f261 = fileOfLength(261);

    struct Case {
        bool limited;
        std::string box;
        std::uint32_t w259, w260, w261;
    } cases[] = {
        {false, Summary(1, 3), 0x20, 0x20, 0x20},
        {true, U8(u"The specified path is too long\r\n[" + f260 + u"]."), 0x20, 0x21, 0x21},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limited ? "Windows before 10" : "Windows 10");
        for (const String& file : {f259, f260, f261})
            p.fs.MakeFile(file, 0x21);
        p.fs.pathLengthLimited = c.limited;
        Boxes().clear();
        Press(F().btn_DelAttributes);
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(LastBoxText(), c.box);
        EXPECT_EQ(p.fs.RawAttributes(f259), c.w259);
        EXPECT_EQ(p.fs.RawAttributes(f260), c.w260);
        EXPECT_EQ(p.fs.RawAttributes(f261), c.w261);
    }
}

TEST_F(FaultBatchTest, FolderPathsOverTheLengthLimit)
{
    // Account names that bring the month folder (46 + n) or the account's file folder (38 + n)
    // to 260 characters.
    const String longMonth = u"wxid_" + String(209, u'm');
    const String longFileDir = u"wxid_" + String(217, u'd');
    UseFileSavePath(base);
    AddAccount(longMonth, {u"2024-05"});
    AddAccount(longFileDir, {u"2024-05"});
    ASSERT_EQ(Month(u"2024-05", longMonth).size(), 260u);
    ASSERT_EQ(FileDir(longFileDir).size(), 260u);
    Start();

    struct Case {
        const char* name;
        int account;
        TRadioButton TfrmQuenbrook::*mode;
        bool limited;
        std::string box;
        bool written;
    } cases[] = {
        // The listing that refuses is caught: the folder counts, its files are not visited.
        {"month folder of 260, limited", 0, &TfrmQuenbrook::rb_CurMonth, true, Summary(1, 0), false},
        {"month folder of 260", 0, &TfrmQuenbrook::rb_CurMonth, false, Summary(1, 1), true},
        // The folder list itself cannot be had: nothing is touched.
        {"file folder of 260, limited", 1, &TfrmQuenbrook::rb_AllYearMonths, true,
         U8(u"The specified path is too long\r\n[" + FileDir(longFileDir) + u"]."), false},
        {"file folder of 260", 1, &TfrmQuenbrook::rb_AllYearMonths, false, Summary(1, 1), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const String account = c.account == 0 ? longMonth : longFileDir;
        const String file = Month(u"2024-05", account) + u"\\a.txt";
        p.fs.MakeFile(file, 0x21);
        p.fs.writes.clear();
        p.fs.pathLengthLimited = c.limited;
        F().cbb_WxIDList.SetItemIndex(c.account);
        (F().*c.mode).SetChecked(true);
        Boxes().clear();
        Press(F().btn_DelAttributes);
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(LastBoxText(), c.box);
        EXPECT_EQ(p.fs.RawAttributes(file), c.written ? 0x20u : 0x21u);
        EXPECT_EQ(p.fs.writes.size(), c.written ? 1u : 0u);
    }
}

TEST_F(FaultBatchTest, NamesThatAreNotValidUtf16)
{
    // Unpaired surrogates: Windows keeps such names as they are, so the program must too.
    const String account = u"abcdef\xD800";
    const String goodMonth = Month(u"2024-05", account);
    const String badMonth = FileDir(account) + u"\\2024-0\xDC00";
    const String loneHigh = goodMonth + u"\\\xD800.txt";
    const String loneLow = goodMonth + u"\\a\xDFFF";
    const String pair = goodMonth + u"\\\xDFFF\xD800";  // reversed: two unpaired units
    const String elsewhere = badMonth + u"\\x.txt";
    UseFileSavePath(base);
    for (const String& file : {loneHigh, loneLow, pair, elsewhere})
        p.fs.MakeFile(file, 0x21);
    Start();
    ASSERT_EQ(F().cbb_WxIDList.Items().size(), 1u);
    EXPECT_EQ(F().cbb_WxIDList.Text(), account);

    F().rb_AllYearMonths.SetChecked(true);
    Press(F().btn_DelAttributes);
    EXPECT_EQ(LastBoxText(), Summary(1, 3)) << "2024-0 and a lone surrogate is no month";
    for (const String& file : {loneHigh, loneLow, pair})
        EXPECT_EQ(p.fs.RawAttributes(file), 0x20u);
    EXPECT_EQ(p.fs.RawAttributes(elsewhere), 0x21u);

    Press(F().rb_CustomYearMonth);
    ASSERT_EQ(F().tv_YearMonth.Count(), 2);
    EXPECT_EQ(U8(F().tv_YearMonth.Item(1).text), "2024-05");
    Press(F().rb_LastYearMonth);
    for (const String& file : {loneHigh, loneLow})
        p.fs.MakeFile(file, 0x23);
    Press(F().btn_DelAttributes);
    EXPECT_EQ(LastBoxText(), Summary(1, 3));
    EXPECT_EQ(p.fs.RawAttributes(loneHigh), 0x22u);
}

// Between a file's report and the window's look at it: the file or its folder may change.
TEST_F(FaultBatchTest, FaultsWhileMonitoring)
{
    const String month = Month(u"2024-05");
    const String created = month + u"\\new.txt";
    const String renamed = month + u"\\final.txt";
    struct Case {
        const char* name;
        std::function<void()> fault;  // after the file was made and reported, before the look
        std::string box;              // empty: none
        std::uint32_t renamedAfter;   // what the rename's target holds, when there is one
        bool laterHandled;            // a file made afterwards loses read-only
    } cases[] = {
        {"deleted, and the deletion reported", [&] { p.fs.Remove(created); }, "", 0, true},
        {"deleted, the deletion not reported yet",
         [&] {
             p.watches.dropping = true;
             p.fs.Remove(created);
             p.watches.dropping = false;
         },
         U8(u"The specified file was not found\r\n[" + created + u"]."), 0, true},
        {"renamed at once: the new name is the arrival", [&] { p.fs.Rename(created, renamed); }, "", 0x20, true},
        {"locked: the write fails unreported", [&] { p.fs.SetLocked(created, true); }, "", 0, true},
        // The system ends a watch whose folder goes.
        {"the month folder removed",
         [&] {
             p.fs.Remove(month);
             p.watches.Report(month, {{FolderChangeKind::Ended, u""}});
         },
         "", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Application.Reset();
        gMemIni.reset();
        p.fs = MemoryFileSystem();
        p.Connect();
        p.fs.MakeFile(p.process.exePath, 0x20);
        Boxes().clear();
        UseFileSavePath(base);
        AddAccount(u"wxid_a", {u"2024-05"});
        Start();
        Press(F().btn_MonitorNewFiles);
        ASSERT_EQ(U8(F().Caption()), "Quenbrook 1.0    [监视模式]");

        p.fs.MakeFile(created, 0x21);
        c.fault();
        Application.ProcessMessages();
        EXPECT_EQ(Boxes().empty() ? "" : LastBoxText(), c.box);
        EXPECT_EQ(p.fs.writes.size(), c.renamedAfter ? 1u : 0u);
        if (p.fs.FileExists(created)) {
            EXPECT_EQ(p.fs.RawAttributes(created), 0x21u);
        }
        if (p.fs.FileExists(renamed)) {
            EXPECT_EQ(p.fs.RawAttributes(renamed), c.renamedAfter);
        }
        EXPECT_EQ(U8(F().btn_MonitorNewFiles.Caption()), "停止监视新文件") << "monitoring goes on";

        // A later file is still handled, unless its folder is gone (then it is waited for).
        const String next = month + u"\\next.txt";
        p.fs.MakeFile(next, 0x21);
        Application.ProcessMessages();
        EXPECT_EQ(p.fs.RawAttributes(next), c.laterHandled ? 0x20u : 0x21u);

        // A stop works whatever the watch went through.
        Press(F().btn_MonitorNewFiles);
        EXPECT_EQ(U8(F().Caption()), "Quenbrook 1.0");
        EXPECT_FALSE(F().mni_StartStopMonitor.Enabled());
        EXPECT_TRUE(p.watches.OpenFolders().empty());
    }
}
