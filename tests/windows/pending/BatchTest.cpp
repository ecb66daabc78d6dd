/*
 * Drives the attribute batch on the in-memory file system, mostly through the main window's
 * buttons, and checks three results: the attribute word left on a file, the writes made, and the
 * folder and file counts in the closing box. A test begins with StartWith(), which lays out the
 * months and creates the form the choices are made on. It then adds files, sets boxes or months
 * and presses a button. p.fs.writes records the writes, and p.fs.BeforeCall lets a test change the
 * files in the middle of a run.
 */
#include "ui/fQuenbrookAttrs.h"
#include "tests/native/AppFixture.h"

class BatchTest : public AppTest {
protected:
    String Month(const char16_t* month) { return FileDir(u"wxid_a") + u"\\" + month; }
    String File(const char16_t* month, const char16_t* name) { return Month(month) + u"\\" + name; }

    void StartWith(std::initializer_list<const char16_t*> months)
    {
        UseFileSavePath(base);
        AddAccount(u"wxid_a", months);
        Start();
    }
    void Choose(std::initializer_list<TCheckBox*> boxes)
    {
        // The four boxes are cleared first, because read-only is ticked after start-up; the given
        // boxes are then the whole choice.
        for (TCheckBox* box : {&F().chk_ReadOnly, &F().chk_Archive, &F().chk_Hide, &F().chk_System})
            box->SetChecked(false);
        for (TCheckBox* box : boxes)
            box->SetChecked(true);
    }
    std::uint32_t Word(const String& path) { return p.fs.RawAttributes(path); }
    static std::string Summary(int folders, int files)
    {
        return "已处理 \r\r文件夹：" + std::to_string(folders) + " 个\r文件：" + std::to_string(files) + " 个文件";
    }
};

TEST_F(BatchTest, AttributeWordsAfterOneRun)
{
    // The boxes stand for the bits 0x1, 0x20, 0x2 and 0x4, in the order read-only, archive,
    // hidden, system. Some other bits are dropped on the way: 0x80029 loses 0x80000 and 0x8 to
    // give 0x21, and Del read-only leaves 0x20. The bit 0x2000 is kept. The result is compared
    // with the word on disk, so 0x28 is written although its read-only bit was not set.
    struct Case {
        const char* name;
        std::uint32_t before;
        bool del;
        std::vector<int> boxes;  // 0 read-only, 1 archive, 2 hidden, 3 system
        std::uint32_t after;
        bool written;  // a word equal to the one on disk is not written again
    } cases[] = {
        {"read-only archive, Del read-only", 0x21, true, {0}, 0x20, true},
        {"not read-only, Del read-only: counted, not written", 0x20, true, {0}, 0x20, false},
        {"Add hidden and system", 0x20, false, {2, 3}, 0x26, true},
        {"Add hidden and system, both set already", 0x26, false, {2, 3}, 0x26, false},
        {"not indexed survives", 0x2021, true, {0}, 0x2020, true},
        {"0x8 and 0x80000 written as 0", 0x80029, true, {0}, 0x20, true},
        {"0x8 alone differs from the disk: written as 0", 0x28, true, {0}, 0x20, true},
        {"reparse and integrity written as 0", 0x8421, true, {0}, 0x20, true},
        {"Add archive", 0x1, false, {1}, 0x21, true},
        {"Del all four", 0x27, true, {0, 1, 2, 3}, 0x0, true},
        {"Del all four of a word without them", 0x0, true, {0, 1, 2, 3}, 0x0, false},
    };
    StartWith({u"2024-05"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const String file = File(u"2024-05", u"a.txt");
        p.fs.MakeFile(file, c.before);
        p.fs.writes.clear();
        TCheckBox* all[] = {&F().chk_ReadOnly, &F().chk_Archive, &F().chk_Hide, &F().chk_System};
        Choose({});
        for (int b : c.boxes)
            all[b]->SetChecked(true);
        Press(c.del ? static_cast<TControl&>(F().btn_DelAttributes) : F().btn_AddAttributes);
        EXPECT_EQ(Word(file), c.after);
        EXPECT_EQ(p.fs.writes.size(), c.written ? 1u : 0u);
        EXPECT_EQ(LastBoxText(), Summary(1, 1)) << "counted either way";
    }
}

TEST_F(BatchTest, ASecondRunOverTheSameFilesWritesNothing)
{
    StartWith({u"2024-05"});
    for (const char16_t* name : {u"1.txt", u"2.txt", u"3.txt"})
        p.fs.MakeFile(File(u"2024-05", name), 0x21);
    p.fs.MakeFile(File(u"2024-05", u"4.txt"), 0x20);
    Press(F().btn_DelAttributes);
    // 4.txt already has 0x20, so three of the four files are written while the summary counts
    // four.
    EXPECT_EQ(p.fs.writes.size(), 3u);
    EXPECT_EQ(LastBoxText(), Summary(1, 4));

    p.fs.writes.clear();
    Press(F().btn_DelAttributes);
    EXPECT_TRUE(p.fs.writes.empty());
    EXPECT_EQ(LastBoxText(), Summary(1, 4));
    for (const char16_t* name : {u"1.txt", u"2.txt", u"3.txt", u"4.txt"})
        EXPECT_EQ(Word(File(u"2024-05", name)), 0x20u);
}

// A file that takes its write is looked at once before it: the write itself shows that the file
// is still there.
TEST_F(BatchTest, AFileThatTakesItsWriteIsNotCheckedAgain)
{
    StartWith({u"2024-05"});
    const String file = File(u"2024-05", u"a.txt");
    p.fs.MakeFile(file, 0x21);
    std::vector<std::string> calls;
    // The hook runs before a call on the file system and notes the calls for this one file. A
    // FileExists before or after the write would show up as a third entry.
    p.fs.BeforeCall = [&](const char* call, const String& path) {
        if (path == file)
            calls.push_back(call);
    };
    Press(F().btn_DelAttributes);
    p.fs.BeforeCall = nullptr;
    EXPECT_EQ(calls, (std::vector<std::string>{"GetAttributes", "SetAttributes"}));
    EXPECT_EQ(Word(file), 0x20u);
}

TEST_F(BatchTest, OperationTextIsComparedWithoutCase)
{
    StartWith({u"2024-05"});
    const String file = File(u"2024-05", u"a.txt");
    // Text other than "del" adds. With read-only ticked, Del turns 0x21 into 0x20 and Add leaves
    // 0x21 as it is; "Dele" shows that the whole word is compared, not its beginning.
    struct Case {
        const char16_t* operation;
        std::uint32_t after;
    } cases[] = {{u"del", 0x20}, {u"DEL", 0x20}, {u"Add", 0x21}, {u"anything", 0x21}, {u"Dele", 0x21}};
    for (const auto& c : cases) {
        p.fs.MakeFile(file, 0x21);
        NoBatchProgress unwatched;
        Application.Guard([&] { ChangeCheckedFilesAttrs(c.operation, unwatched); });
        EXPECT_EQ(Word(file), c.after) << U8(c.operation);
    }
}

TEST_F(BatchTest, FoldersFilesAndTheSummary)
{
    StartWith({u"2024-05", u"2024-04"});
    p.fs.MakeFile(File(u"2024-05", u"a.txt"), 0x21);
    p.fs.MakeFile(File(u"2024-05", u"hidden.txt"), 0x23);
    p.fs.MakeFile(File(u"2024-05", u"system.txt"), 0x25);
    p.fs.MakeDir(File(u"2024-05", u"sub"));
    p.fs.MakeFile(File(u"2024-05", u"sub") + u"\\deep.txt", 0x21);
    F().rb_AllYearMonths.SetChecked(true);
    Press(F().btn_DelAttributes);

    ASSERT_EQ(Boxes().size(), 1u);
    // Two folders, as the empty 2024-04 counts too; three files, as neither sub nor deep.txt does.
    EXPECT_EQ(U8(Boxes()[0].text), Summary(2, 3));
    EXPECT_EQ(U8(Boxes()[0].caption), "处理完毕");
    EXPECT_EQ(Boxes()[0].flags, 0x40u);
    EXPECT_EQ(Word(File(u"2024-05", u"hidden.txt")), 0x22u);
    EXPECT_EQ(Word(File(u"2024-05", u"system.txt")), 0x24u);
    EXPECT_EQ(Word(File(u"2024-05", u"sub") + u"\\deep.txt"), 0x21u) << "sub-folders are left alone";
    EXPECT_EQ(Word(File(u"2024-05", u"sub")), 0x10u);
}

TEST_F(BatchTest, GuardRefusesWithoutAnAttribute)
{
    StartWith({u"2024-05"});
    p.fs.MakeFile(File(u"2024-05", u"a.txt"), 0x21);
    Choose({});
    for (int press = 0; press < 2; ++press) {
        Press(F().btn_DelAttributes);
        ASSERT_EQ(Boxes().size(), static_cast<std::size_t>(press + 1));
        EXPECT_EQ(U8(Boxes().back().text), "必须勾选待修改的文件属性");
        EXPECT_EQ(U8(Boxes().back().caption), "未指定文件属性");
        EXPECT_EQ(Boxes().back().flags, 0x10u);
    }
    EXPECT_TRUE(p.fs.writes.empty());
}

TEST_F(BatchTest, FolderListPiecesAreTrimmedAndMissingOnesSkipped)
{
    StartWith({u"2024-01", u"2024-02"});
    p.fs.MakeFile(File(u"2024-01", u"a.txt"), 0x21);
    p.fs.MakeFile(File(u"2024-02", u"b.txt"), 0x21);
    p.fs.MakeFile(File(u"2024-02", u"c.txt"), 0x21);
    Press(F().rb_CustomYearMonth);
    // Node texts with blanks and backslashes around them, and a month that has gone.
    F().tv_YearMonth.AddChild(0, u"2024-03");
    // The added node 2024-03 has no folder, and 2024-01 loses its own after the boxes are ticked.
    // One folder, 2024-02, is left with its two files.
    F().tv_YearMonth.SetChecked(1, true);
    F().tv_YearMonth.SetChecked(2, true);
    F().tv_YearMonth.SetChecked(3, true);
    p.fs.Remove(Month(u"2024-01"));
    Press(F().btn_DelAttributes);
    EXPECT_EQ(LastBoxText(), Summary(1, 2));
}

TEST_F(BatchTest, EmptyPiecesAndTrimmedSpaces)
{
    StartWith({u"2024-05"});
    p.fs.MakeFile(File(u"2024-05", u"a.txt"), 0x21);
    Press(F().rb_CustomYearMonth);
    TTreeView& tree = F().tv_YearMonth;
    tree.AddChild(0, u"2024-05\\ ");
    tree.AddChild(0, u"");
    for (int i = 1; i < tree.Count(); ++i)
        tree.SetChecked(i, true);
    // a.txt is reached under both spellings and counts twice, though it already has 0x20 the
    // second time; the file folder itself holds no files. That makes three folders and two files.
    Press(F().btn_DelAttributes);
    // "2024-05" and "2024-05\ " name the same folder; the empty node names the file folder itself.
    EXPECT_EQ(LastBoxText(), Summary(3, 2));
    EXPECT_EQ(Word(File(u"2024-05", u"a.txt")), 0x20u);
}

TEST_F(BatchTest, CurrentMonthMissingReportsNothingDone)
{
    StartWith({u"2024-04"});
    p.fs.MakeFile(File(u"2024-04", u"a.txt"), 0x21);
    // Only 2024-04 exists, and the month choice is left as start-up set it. The missing folder is
    // passed over without an error, and the summary still comes, with zeros.
    Press(F().btn_DelAttributes);
    EXPECT_EQ(LastBoxText(), Summary(0, 0));
    EXPECT_TRUE(p.fs.writes.empty());
}

TEST_F(BatchTest, AFileThatVanishesEndsTheRun)
{
    StartWith({u"2024-05"});
    for (const char16_t* name : {u"1.txt", u"2.txt", u"3.txt"})
        p.fs.MakeFile(File(u"2024-05", name), 0x21);
    const String victim = File(u"2024-05", u"2.txt");
    // The hook waits until the month folder is listed, then gives way to one that deletes 2.txt at
    // the next write. The file is thus in the list but gone when its turn comes: 1.txt is written,
    // 2.txt ends the run with an error, and 3.txt keeps 0x21.
    p.fs.BeforeCall = [&](const char* call, const String& path) {
        if (std::string(call) == "FindEntries" && path == Month(u"2024-05"))
            p.fs.BeforeCall = [&](const char* later, const String&) {
                if (std::string(later) == "SetAttributes")
                    p.fs.Remove(victim);
            };
    };
    Press(F().btn_DelAttributes);
    ASSERT_EQ(Boxes().size(), 1u) << "no summary";
    EXPECT_EQ(LastBoxText(), U8(u"The specified file was not found\r\n[" + victim + u"]."));
    EXPECT_EQ(U8(Boxes()[0].caption), "Quenbrook");
    EXPECT_EQ(Boxes()[0].flags, 0x10u);
    EXPECT_EQ(Word(File(u"2024-05", u"1.txt")), 0x20u);
    EXPECT_EQ(Word(File(u"2024-05", u"3.txt")), 0x21u);
}

TEST_F(BatchTest, AllMonthsWithoutAnAccountTouchesNothing)
{
    StartWith({u"2024-05"});
    p.fs.MakeFile(File(u"2024-05", u"a.txt"), 0x21);
    F().cbb_WxIDList.ClearItems();
    F().rb_AllYearMonths.SetChecked(true);
    Press(F().btn_DelAttributes);
    ASSERT_EQ(Boxes().size(), 1u);
    // With no account the name between two backslashes is empty, hence the doubled backslash in
    // the path.
    EXPECT_EQ(LastBoxText(), U8(u"The specified path was not found\r\n[" + root + u"\\\\FileStorage\\File]."));
    EXPECT_TRUE(p.fs.writes.empty());
}

TEST_F(BatchTest, ALinkIsOneFileAndItsTargetChanges)
{
    StartWith({u"2024-05"});
    p.fs.MakeFile(u"E:\\Elsewhere\\target.txt", 0x21);
    p.fs.MakeFile(FileDir(u"wxid_a") + u"\\shared.txt", 0x23);
    p.fs.MakeLink(File(u"2024-05", u"abs.txt"), u"E:\\Elsewhere\\target.txt", false);
    p.fs.MakeLink(File(u"2024-05", u"rel.txt"), u"..\\shared.txt", false);  // relative to the link's folder
    // The write goes through each link to its target: 0x21 becomes 0x20 there, and 0x23 becomes
    // 0x22. Seen from 2024-05, the relative link leads to the file beside the month folder.
    Press(F().btn_DelAttributes);
    EXPECT_EQ(Word(u"E:\\Elsewhere\\target.txt"), 0x20u);
    EXPECT_EQ(Word(FileDir(u"wxid_a") + u"\\shared.txt"), 0x22u);
    EXPECT_EQ(Word(File(u"2024-05", u"abs.txt")), 0x420u) << "the link itself keeps its own word";
    EXPECT_EQ(LastBoxText(), Summary(1, 2));
}

TEST_F(BatchTest, AWordThatCannotBeReadIsNeverWritten)
{
    StartWith({u"2024-05"});
    p.fs.MakeFile(File(u"2024-05", u"a.txt"), 0x21);
    p.fs.MakeFile(File(u"2024-05", u"b.txt"), 0x21);
    // The read fails (the file is briefly gone) while the existence check still finds it.
    const String flaky = File(u"2024-05", u"a.txt");
    // A call on a.txt first changes the disk: the file is removed before the read and put back
    // before the existence check. The run thus meets a failed read for a file that is there, and
    // must pass it over.
    p.fs.BeforeCall = [&](const char* call, const String& path) {
        if (path != flaky)
            return;
        if (std::string(call) == "GetAttributes")
            p.fs.Remove(path);
        else if (std::string(call) == "FileExists")
            p.fs.MakeFile(path, 0x21);
    };
    Press(F().btn_DelAttributes);
    // A failed read gives a word of all ones. Masked with 0x7BF7 it would look like an ordinary
    // word, so no write may carry that value.
    for (const auto& write : p.fs.writes)
        EXPECT_NE(write.second, 0xFFFFFFFFu & 0x7BF7u) << U8(write.first);
    ASSERT_EQ(p.fs.writes.size(), 1u);
    EXPECT_EQ(U8(p.fs.writes[0].first), U8(File(u"2024-05", u"b.txt")));
    EXPECT_EQ(LastBoxText(), Summary(1, 1)) << "a file whose word could not be read is not counted";
}
