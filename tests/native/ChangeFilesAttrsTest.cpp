// The batch over a list of folders, without a window: which entries it works on, what it counts,
// what a watcher of its progress is told (the index is the entry's place in the list), the words
// it writes, and what happens when files and folders change under it; and the word a watched
// arrival is left with.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "attrs/ChangeFilesAttrs.h"
#include "attrs/NewFileMonitor.h"
#include "text/Exception.h"
#include "tests/native/MemoryStore.h"

namespace {

const String kParent = u"D:\\Data\\WeChat Files\\wxid_a\\FileStorage\\File";

// Every report as one line, in the order the batch made them.
class RecordedProgress : public BatchProgress {
public:
    std::vector<std::string> reports;
    void Begin(std::size_t folders) override { reports.push_back("begin " + std::to_string(folders)); }
    void Folder(std::size_t index, std::size_t files) override
    {
        reports.push_back("folder " + std::to_string(index) + " of " + std::to_string(files));
    }
    void File() override { reports.push_back("file"); }
    void End() override { reports.push_back("end"); }
};

using Reports = std::vector<std::string>;

constexpr std::uint32_t kReadOnly = 0x1, kHidden = 0x2, kSystem = 0x4, kArchive = 0x20;

}  // namespace

TEST(ChangeFilesAttrs, EntriesAreTrimmedAndThoseNamingNoFolderPassedOver)
{
    MemoryPlatform p;
    const String may = kParent + u"\\2024-05";
    const String june = kParent + u"\\2024-06";
    p.fs.MakeFile(may + u"\\a.txt", 0x21);
    p.fs.MakeFile(may + u"\\b.txt", 0x20);
    p.fs.MakeFile(june + u"\\c.txt", 0x21);
    p.fs.MakeFile(kParent + u"\\loose.txt", 0x21);
    struct Case {
        const char* what;
        std::vector<String> folders;
        int counted;
        Reports reports;
    } cases[] = {
        {"nothing to do", {}, 0, {}},
        {"spaces and trailing backslashes around a folder", {u"  " + may + u"\\\\ "}, 1,
         {"begin 1", "folder 0 of 2", "file", "file", "end"}},
        {"a missing folder keeps its place", {kParent + u"\\2024-04", june}, 1,
         {"begin 2", "folder 1 of 1", "file", "end"}},
        {"an empty entry and a lone backslash name nothing", {u"", u"\\", june}, 1,
         {"begin 3", "folder 2 of 1", "file", "end"}},
        {"a file is no folder", {may + u"\\a.txt", june}, 1, {"begin 2", "folder 1 of 1", "file", "end"}},
        {"the parent itself, its months untouched", {kParent + u"\\"}, 1, {"begin 1", "folder 0 of 1", "file", "end"}},
        {"a folder named twice is done twice", {june, june}, 2,
         {"begin 2", "folder 0 of 1", "file", "folder 1 of 1", "file", "end"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const String& file : {may + u"\\a.txt", june + u"\\c.txt", kParent + u"\\loose.txt"})
            p.fs.SetRawAttributes(file, 0x21);
        RecordedProgress progress;
        const BatchCounts counts = ChangeFilesAttrs(c.folders, 0x1, true, progress);
        EXPECT_EQ(counts.folders, c.counted);
        EXPECT_EQ(progress.reports, c.reports);
        int files = 0;
        for (const std::string& report : c.reports)
            files += report == "file" ? 1 : 0;
        EXPECT_EQ(counts.files, files);
    }
}

class ChangeFilesAttrsTest : public MemoryStoreTest {
protected:
    const String dir = FileDir(u"wxid_a");
    String Month(const char16_t* month) const { return dir + u"\\" + month; }
    std::uint32_t Word(const String& path) const { return p.fs.RawAttributes(path); }

    // The batch as the window runs it, its error as the box would quote it.
    struct Run {
        BatchCounts counts;
        std::optional<std::string> error;
    };
    Run Change(const std::vector<String>& folders, std::uint32_t mask, bool clear)
    {
        Run run;
        NoBatchProgress unwatched;
        try {
            run.counts = ChangeFilesAttrs(folders, mask, clear, unwatched);
        } catch (const Exception& error) {
            run.error = U8(error.Message());
        }
        return run;
    }
    std::vector<std::string> Written() const
    {
        std::vector<std::string> paths;
        for (const auto& write : p.fs.writes)
            paths.push_back(U8(write.first));
        return paths;
    }
    // The fault strikes once, right after the first call named `call` on `path` has been made.
    void StrikeAfter(const char* call, const String& path, std::function<void()> fault)
    {
        auto armed = std::make_shared<bool>(false);
        p.fs.BeforeCall = [this, call, path, fault, armed](const char* now, const String& at) {
            if (*armed) {
                // Unhooked before the fault, which may call in again; the hook (this lambda) dies
                // with the reset, so the fault is kept by a copy.
                const std::function<void()> strike = fault;
                p.fs.BeforeCall = nullptr;
                strike();
                return;
            }
            if (std::string(now) == call && at == path)
                *armed = true;
        };
    }
};

TEST_F(ChangeFilesAttrsTest, TheWordsOfOneRun)
{
    struct Case {
        const char* name;
        std::uint32_t before;
        bool clear;
        std::uint32_t mask;
        std::uint32_t after;
        bool written;  // a word equal to the one on disk is not written again
    } const cases[] = {
        {"read-only archive, clear read-only", 0x21, true, kReadOnly, 0x20, true},
        {"not read-only, clear read-only: counted, not written", 0x20, true, kReadOnly, 0x20, false},
        {"set hidden and system", 0x20, false, kHidden | kSystem, 0x26, true},
        {"set hidden and system, both set already", 0x26, false, kHidden | kSystem, 0x26, false},
        {"not indexed survives", 0x2021, true, kReadOnly, 0x2020, true},
        {"0x8 and 0x80000 written as 0", 0x80029, true, kReadOnly, 0x20, true},
        {"0x8 alone differs from the disk: written as 0", 0x28, true, kReadOnly, 0x20, true},
        {"reparse and integrity written as 0", 0x8421, true, kReadOnly, 0x20, true},
        {"set archive", 0x1, false, kArchive, 0x21, true},
        {"clear all four", 0x27, true, kReadOnly | kHidden | kSystem | kArchive, 0x0, true},
        {"clear all four of a word without them", 0x0, true, kReadOnly | kHidden | kSystem | kArchive, 0x0, false},
    };
    const String file = Month(u"2024-05") + u"\\a.txt";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        p.fs.MakeFile(file, c.before);
        p.fs.writes.clear();
        const Run run = Change({Month(u"2024-05")}, c.mask, c.clear);
        EXPECT_EQ(run.error, std::nullopt);
        EXPECT_EQ(Word(file), c.after);
        EXPECT_EQ(p.fs.writes.size(), c.written ? 1u : 0u);
        EXPECT_EQ(run.counts.folders, 1) << "counted either way";
        EXPECT_EQ(run.counts.files, 1);
    }
}

TEST_F(ChangeFilesAttrsTest, ASecondRunOverTheSameFilesWritesNothing)
{
    for (const char16_t* name : {u"1.txt", u"2.txt", u"3.txt"})
        p.fs.MakeFile(Month(u"2024-05") + u"\\" + name, 0x21);
    p.fs.MakeFile(Month(u"2024-05") + u"\\4.txt", 0x20);
    for (std::size_t writes : {3u, 0u}) {
        p.fs.writes.clear();
        const Run run = Change({Month(u"2024-05")}, kReadOnly, true);
        EXPECT_EQ(p.fs.writes.size(), writes);
        EXPECT_EQ(run.counts.files, 4);
    }
}

// Each folder is held and listed once; a file the listing shows as asked is not opened; a file
// to change is written once, from the word its own handle reads.
TEST_F(ChangeFilesAttrsTest, EachFolderOnceEachFileToChangeOnce)
{
    const String may = Month(u"2024-05");
    const String readOnly = may + u"\\a.txt", writable = may + u"\\b.txt", changed = may + u"\\c.txt";
    p.fs.MakeFile(readOnly, 0x21);
    p.fs.MakeFile(writable, 0x20);
    p.fs.MakeFile(changed, 0x21);
    std::vector<std::string> calls;
    p.fs.BeforeCall = [&](const char* call, const String& path) {
        calls.push_back(std::string(call) + " " + U8(path.substr(dir.size())));
        // Another program makes the file hidden between the listing and its write.
        if (path == changed)
            p.fs.SetRawAttributes(changed, 0x23);
    };
    const Run run = Change({may}, kReadOnly, true);
    p.fs.BeforeCall = nullptr;
    EXPECT_EQ(calls, (std::vector<std::string>{"HoldFolder \\2024-05", "Entries \\2024-05",
                                               "WriteEntry \\2024-05\\a.txt", "WriteEntry \\2024-05\\c.txt"}));
    EXPECT_EQ(run.counts.files, 3);
    EXPECT_EQ(Word(readOnly), 0x20u);
    EXPECT_EQ(Word(changed), 0x22u) << "the other program's hidden bit is kept";
}

TEST_F(ChangeFilesAttrsTest, WhatIsCountedAndWhatIsLeftAlone)
{
    const String may = Month(u"2024-05"), april = Month(u"2024-04");
    p.fs.MakeFile(may + u"\\a.txt", 0x21);
    p.fs.MakeFile(may + u"\\hidden.txt", 0x23);
    p.fs.MakeFile(may + u"\\system.txt", 0x25);
    p.fs.MakeFile(may + u"\\sub\\deep.txt", 0x21);
    p.fs.MakeDir(april);
    // A link is no file of the store: neither it nor its target is written or counted, also one
    // relative to the link's folder.
    p.fs.MakeFile(u"E:\\Elsewhere\\target.txt", 0x21);
    p.fs.MakeFile(dir + u"\\shared.txt", 0x23);
    const String linkFolder = Month(u"2024-03");
    p.fs.MakeLink(linkFolder + u"\\abs.txt", u"E:\\Elsewhere\\target.txt", false);
    p.fs.MakeLink(linkFolder + u"\\rel.txt", u"..\\shared.txt", false);

    struct Case {
        const char* name;
        std::vector<String> folders;
        int folderCount, fileCount;
    } const cases[] = {
        {"files directly in the folder; sub-folders are left alone", {may}, 1, 3},
        {"an empty folder counts", {april}, 1, 0},
        {"links", {linkFolder}, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Run run = Change(c.folders, kReadOnly | kSystem, true);
        EXPECT_EQ(run.error, std::nullopt);
        EXPECT_EQ(run.counts.folders, c.folderCount);
        EXPECT_EQ(run.counts.files, c.fileCount);
    }
    EXPECT_EQ(Word(may + u"\\hidden.txt"), 0x22u);
    EXPECT_EQ(Word(may + u"\\system.txt"), 0x20u);
    EXPECT_EQ(Word(may + u"\\sub\\deep.txt"), 0x21u) << "sub-folders are left alone";
    EXPECT_EQ(Word(may + u"\\sub"), 0x10u);
    EXPECT_EQ(Word(u"E:\\Elsewhere\\target.txt"), 0x21u);
    EXPECT_EQ(Word(dir + u"\\shared.txt"), 0x23u);
    EXPECT_EQ(Word(linkFolder + u"\\abs.txt"), 0x420u) << "the link itself keeps its own word";
}

// Nothing that goes away or changes under the batch stops it: the summary always comes. A month
// folder is held from its check to its last file: renamed away, its files are still the ones
// written; a link put in its place is never followed.
TEST_F(ChangeFilesAttrsTest, TheTreeChangesWhileTheBatchRuns)
{
    const String a = Month(u"2024-04"), b = Month(u"2024-05"), movedB = Month(u"2024-05 old");
    const String a1 = a + u"\\1.txt", a2 = a + u"\\2.txt", b1 = b + u"\\1.txt", b2 = b + u"\\2.txt";
    const String renamed = a + u"\\2 renamed.txt";
    // Outside the store: a folder of files named as the month's, and a file of a month file's name.
    const String outside = u"C:\\outside", o1 = outside + u"\\1.txt", o2 = outside + u"\\2.txt";
    const auto swapForLink = [&](const String& folder) {
        p.fs.Rename(folder, folder + u" old");
        p.fs.MakeLink(folder, outside, true);
    };
    using Words = std::vector<std::pair<String, std::optional<std::uint32_t>>>;
    struct Case {
        const char* name;
        const char* call;  // the fault strikes right after this call on this path
        String path;
        std::function<void()> fault;
        int folders, files, gone, refused;
        Words words;  // none: gone
    } const cases[] = {
        {"a file removed before its turn", "Entries", a, [&] { p.fs.Remove(a2); }, 2, 3, 1, 0,
         {{a1, 0x20}, {a2, std::nullopt}, {b1, 0x20}, {b2, 0x20}}},
        {"a file renamed before its turn", "Entries", a,
         [&] { p.fs.Rename(a2, renamed); }, 2, 3, 1, 0, {{a1, 0x20}, {renamed, 0x21}, {b1, 0x20}, {b2, 0x20}}},
        {"a file replaced by a folder of its name", "Entries", a,
         [&] {
             p.fs.Remove(a2);
             p.fs.MakeDir(a2);
         },
         2, 3, 1, 0, {{a1, 0x20}, {b1, 0x20}, {b2, 0x20}}},
        {"a file replaced by a link to a file outside", "Entries", a,
         [&] {
             p.fs.Remove(a2);
             p.fs.MakeLink(a2, o2, false);
         },
         2, 3, 0, 0, {{a1, 0x20}, {b1, 0x20}, {b2, 0x20}}},
        // The write is refused: the file is no file done, but one the summary names.
        {"a file locked", "Entries", a, [&] { p.fs.SetLocked(a2, true); }, 2, 3, 0, 1,
         {{a1, 0x20}, {a2, 0x21}, {b1, 0x20}, {b2, 0x20}}},
        {"a month folder removed before it is held", "HoldFolder", a, [&] { p.fs.Remove(b); }, 1, 2, 0, 0,
         {{a1, 0x20}, {a2, 0x20}, {b1, std::nullopt}}},
        {"a month folder emptied and removed after its listing", "Entries", b,
         [&] {
             p.fs.Remove(b1);
             p.fs.Remove(b2);
             p.fs.Remove(b);
         },
         2, 2, 2, 0, {{a1, 0x20}, {a2, 0x20}}},
        {"a month folder renamed away after its listing", "Entries", b, [&] { p.fs.Rename(b, movedB); }, 2, 4, 0,
         0, {{a1, 0x20}, {a2, 0x20}, {movedB + u"\\1.txt", 0x20}, {movedB + u"\\2.txt", 0x20}}},
        {"a month folder swapped for a link after its listing", "Entries", b, [&] { swapForLink(b); }, 2, 4, 0, 0,
         {{a1, 0x20}, {a2, 0x20}, {movedB + u"\\1.txt", 0x20}, {movedB + u"\\2.txt", 0x20}}},
        {"a month folder swapped for a link after its first write", "WriteEntry", b1, [&] { swapForLink(b); }, 2,
         4, 0, 0, {{a1, 0x20}, {a2, 0x20}, {movedB + u"\\1.txt", 0x20}, {movedB + u"\\2.txt", 0x20}}},
        {"a month folder swapped for a link before it is held", "Entries", a, [&] { swapForLink(b); }, 1, 2, 0, 0,
         {{a1, 0x20}, {a2, 0x20}, {movedB + u"\\1.txt", 0x21}, {movedB + u"\\2.txt", 0x21}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const String& folder : {a, b, movedB})
            p.fs.Remove(folder);
        for (const String& file : {a1, a2, b1, b2, o1, o2})
            p.fs.MakeFile(file, 0x21);
        StrikeAfter(c.call, c.path, c.fault);
        const Run run = Change({a, b}, kReadOnly, true);
        p.fs.BeforeCall = nullptr;

        EXPECT_EQ(run.error, std::nullopt);
        EXPECT_EQ(run.counts.folders, c.folders);
        EXPECT_EQ(run.counts.files, c.files);
        EXPECT_EQ(run.counts.gone, c.gone);
        EXPECT_EQ(run.counts.refused.count, c.refused);
        for (const auto& [path, word] : c.words) {
            if (word)
                EXPECT_EQ(Word(path), *word) << U8(path);
            else
                EXPECT_FALSE(p.fs.FileExists(path)) << U8(path);
        }
        EXPECT_EQ(Word(o1), 0x21u) << "never written through the link";
        EXPECT_EQ(Word(o2), 0x21u);
    }
}

// No path is too long: files beyond the old limit of 260 characters, and a month folder at it.
TEST_F(ChangeFilesAttrsTest, PathsOfAnyLength)
{
    // The month folder's path is 52 characters; each file name brings a path to its length.
    const String month = Month(u"2024-05");
    ASSERT_EQ(month.size(), 52u);
    const auto fileOfLength = [&](std::size_t length) { return month + u"\\" + String(length - 53, u'f'); };
    const String files[] = {fileOfLength(259), fileOfLength(260), fileOfLength(275), fileOfLength(1000)};
    // A month folder of 260 characters, below an account of a long name.
    const String longMonth = FileDir(u"wxid_" + String(209, u'm')) + u"\\2024-05";
    ASSERT_EQ(longMonth.size(), 260u);
    const String inLongMonth = longMonth + u"\\a.txt";
    for (const String& file : files)
        p.fs.MakeFile(file, 0x21);
    p.fs.MakeFile(inLongMonth, 0x21);

    const Run run = Change({month, longMonth}, kReadOnly, true);
    EXPECT_EQ(run.error, std::nullopt);
    EXPECT_EQ(run.counts.folders, 2);
    EXPECT_EQ(run.counts.files, 5);
    for (const String& file : files)
        EXPECT_EQ(Word(file), 0x20u) << file.size();
    EXPECT_EQ(Word(inLongMonth), 0x20u);
}

TEST_F(ChangeFilesAttrsTest, NamesThatAreNotValidUtf16)
{
    // Unpaired surrogates: Windows keeps such names as they are, so the program must too.
    const String month = FileDir(u"abcdef\xD800") + u"\\2024-05";
    const String files[] = {month + u"\\\xD800.txt", month + u"\\a\xDFFF", month + u"\\\xDFFF\xD800"};
    for (const String& file : files)
        p.fs.MakeFile(file, 0x23);
    const Run run = Change({month}, kReadOnly, true);
    EXPECT_EQ(run.counts.files, 3);
    for (const String& file : files)
        EXPECT_EQ(Word(file), 0x22u);
}

// A file that arrived while watched: read-only goes, every other bit of the write-back mask stays,
// no bit is ever set, and a file already writable is not written at all.
TEST_F(ChangeFilesAttrsTest, AnArrivalLosesReadOnlyAlone)
{
    const String file = Month(u"2024-05") + u"\\new.txt";
    struct Case {
        std::uint32_t before, after;
        bool written;
    } const cases[] = {
        {0x21, 0x20, true}, {0x3, 0x2, true}, {0x2029, 0x2020, true}, {0x1, 0x0, true},
        {0x20, 0x20, false}, {0x26, 0x26, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        p.fs.MakeFile(file, c.before);
        p.fs.writes.clear();
        ClearReadOnlyOfArrival(file);
        EXPECT_EQ(Word(file), c.after);
        EXPECT_EQ(p.fs.writes.size(), c.written ? 1u : 0u);
    }
    p.fs.Remove(file);
    try {
        ClearReadOnlyOfArrival(file);
        ADD_FAILURE() << "no error";
    } catch (const Exception& error) {
        EXPECT_EQ(U8(error.Message()), U8(u"找不到指定的文件\r\n[" + file + u"]"));
    }
}
