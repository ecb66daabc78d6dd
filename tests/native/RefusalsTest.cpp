// Files the file system will not change: the batch counts them apart and its summary names them;
// a watched arrival is tried again for a while, then given up and noticed once.
#include <gtest/gtest.h>

#include "attrs/ChangeFilesAttrs.h"
#include "attrs/NewFileMonitor.h"
#include "attrs/RefusedArrivals.h"
#include "tests/support/memory/MemoryPlatform.h"

namespace {

// Drives the batch change and the retry list for new arrivals against an in-memory platform, where
// a locked file stands for one another program holds open. The batch tests build month folders,
// lock the first files of each, run the change and compare its counts, its summary text and the
// attributes left on disk. The arrival test instead passes its own clock values to the retry list,
// so no real time has to elapse.
const String kMonth = u"D:\\Data\\WeChat Files\\wxid_a\\FileStorage\\File\\2024-05";
std::string U8(const String& text) { return ToUtf8(text); }

// Each test gets its own fixture, and so its own platform, but the cases looped over inside one
// test share it and must reset what they changed.
class RefusalsTest : public ::testing::Test {
protected:
    MemoryPlatform p;
    String File(const String& name) const { return kMonth + u"\\" + name; }
};

}  // namespace

TEST_F(RefusalsTest, TheBatchCountsARefusedFileApartAndTheSummaryNamesIt)
{
    struct Case {
        const char* name;
        // Locked files are the first ones and gone files the last, so the two groups stay apart
        // only while locked + gone does not exceed files.
        int files, locked;
        const char16_t* summary;
        int gone = 0;  // the last files, removed by another program before the first write
    } const cases[] = {
        {"none refused", 2, 0, u"已处理 \r\r文件夹：1 个\r文件：2 个文件"},
        {"one refused", 2, 1,
         u"已处理 \r\r文件夹：1 个\r文件：1 个文件\r\r1 个文件无法修改：\r0.txt\r原因：The process cannot access the "
         u"file because it is being used by another process"},
        {"more than are named", 5, 4,
         u"已处理 \r\r文件夹：1 个\r文件：1 个文件\r\r4 个文件无法修改：\r0.txt\r1.txt\r2.txt\r……\r原因：The process "
         u"cannot access the file because it is being used by another process"},
        {"refused and gone: the gone come last", 4, 1,
         u"已处理 \r\r文件夹：1 个\r文件：1 个文件\r\r1 个文件无法修改：\r0.txt\r原因：The process cannot access the "
         u"file because it is being used by another process\r\r2 个文件在处理时已不存在",
         2},
        {"gone alone", 3, 0, u"已处理 \r\r文件夹：1 个\r文件：2 个文件\r\r1 个文件在处理时已不存在", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        p.fs.Remove(kMonth);
        for (int i = 0; i < c.files; ++i) {
            // 0x21 is read-only (0x01) plus archive (0x20); clearing the read-only bit must leave
            // 0x20.
            p.fs.MakeFile(File(IntToStr(i) + u".txt"), 0x21);
            p.fs.SetLocked(File(IntToStr(i) + u".txt"), i < c.locked);
        }
        // The files vanish at the first attribute write, after the batch has begun its work, so
        // they end up counted as gone. The hook runs again at later writes, when the files are
        // already removed.
        p.fs.BeforeCall = [&](const char* call, const String&) {
            if (std::string(call) == "WriteEntry")
                for (int i = c.files - c.gone; i < c.files; ++i)
                    p.fs.Remove(File(IntToStr(i) + u".txt"));
        };
        NoBatchProgress quiet;
        const BatchCounts counts = ChangeFilesAttrs({kMonth}, 0x1, true, quiet);
        // The hook captures this iteration's case by reference, so it must not outlive it.
        p.fs.BeforeCall = nullptr;
        // With 4 files, 1 locked and 2 gone, 1 is left as changed.
        EXPECT_EQ(counts.files, c.files - c.locked - c.gone);
        EXPECT_EQ(counts.refused.count, c.locked);
        EXPECT_EQ(counts.gone, c.gone);
        EXPECT_EQ(U8(BatchSummaryText(counts)), U8(c.summary));
        for (int i = 0; i < c.files - c.gone; ++i)
            EXPECT_EQ(p.fs.RawAttributes(File(IntToStr(i) + u".txt")), i < c.locked ? 0x21u : 0x20u);
    }
}

// Whichever writer takes which folder, the summary names the refused files in the list's order:
// the first three of all folders, and the reason of the first.
TEST_F(RefusalsTest, RefusedFilesOfSeveralFoldersAreNamedInTheListsOrder)
{
    const String parent = ExtractFileDir(kMonth);
    const std::vector<String> folders = {parent + u"\\2024-03", parent + u"\\2024-04", parent + u"\\2024-05"};
    // Four of nine files are locked, which leaves 5 changed. The names run 0.txt from the first
    // folder, then 0.txt and 1.txt from the third, and the fourth becomes the ellipsis.
    const int locked[] = {1, 0, 3};
    for (std::size_t f = 0; f < folders.size(); ++f)
        for (int i = 0; i < 3; ++i) {
            const String file = folders[f] + u"\\" + IntToStr(i) + u".txt";
            p.fs.MakeFile(file, 0x21);
            p.fs.SetLocked(file, i < locked[f]);
        }
    // The files are not remade between rounds, so the second finds the unlocked ones already at
    // 0x20 and must still count them.
    for (const std::size_t writers : {1u, 2u}) {
        SCOPED_TRACE(writers);
        NoBatchProgress quiet;
        const BatchCounts counts = ChangeFilesAttrs(folders, 0x1, true, quiet, writers);
        EXPECT_EQ(counts.folders, 3);
        EXPECT_EQ(counts.files, 5);
        EXPECT_EQ(U8(BatchSummaryText(counts)),
                  U8(u"已处理 \r\r文件夹：3 个\r文件：5 个文件\r\r4 个文件无法修改：\r0.txt\r0.txt\r1.txt\r……\r原因：The "
                     u"process cannot access the file because it is being used by another process"));
    }
}

TEST_F(RefusalsTest, ARefusedArrivalIsTriedAgainThenGivenUpOnce)
{
    const String held = File(u"held.doc"), freed = File(u"freed.doc"), gone = File(u"gone.doc");
    RefusedArrivals refused;
    for (const String& path : {held, freed, gone}) {
        p.fs.MakeFile(path, 0x21);
        p.fs.SetLocked(path, true);
        // A value means the file was refused and holds the reason; it is dereferenced below, hence
        // the ASSERT.
        const std::optional<String> why = ClearReadOnlyOfArrival(path);
        ASSERT_TRUE(why) << U8(path);
        refused.Add(path, *why, 0);
    }
    // The later time must not restart the period: held is given up at exactly kTryForMilliseconds,
    // counted from its first Add at 0.
    refused.Add(held, kReasonSharingViolation, 1);  // named again: still one file
    EXPECT_EQ(refused.Count(), 3u);

    std::uint64_t now = RefusedArrivals::kRetryMilliseconds / 2;
    EXPECT_TRUE(refused.Retry(now).paths.empty()) << "not due yet";
    p.fs.SetLocked(freed, false);
    p.fs.Remove(gone);
    // Exactly one interval after the Add at 0 is already due. Retry itself attempts the clearing,
    // so the attribute of the freed file changes here.
    now = RefusedArrivals::kRetryMilliseconds;
    EXPECT_TRUE(refused.Retry(now).paths.empty()) << "still within the time it is tried";
    EXPECT_EQ(p.fs.RawAttributes(freed), 0x20u) << "let go: cleared at the next try";
    EXPECT_EQ(refused.Count(), 1u) << "the freed and the gone are dropped";

    now = RefusedArrivals::kTryForMilliseconds;
    const RefusedArrivals::GivenUp givenUp = refused.Retry(now);
    ASSERT_EQ(givenUp.paths.size(), 1u);
    EXPECT_EQ(U8(givenUp.paths[0]), U8(held));
    EXPECT_EQ(U8(givenUp.reason), U8(kReasonSharingViolation));
    EXPECT_EQ(p.fs.RawAttributes(held), 0x21u);
    EXPECT_TRUE(refused.Retry(now + RefusedArrivals::kTryForMilliseconds).paths.empty()) << "given up once only";
    EXPECT_EQ(refused.Count(), 1u) << "the tip keeps the count";

    // The text shows the bare file name, though the list holds full paths.
    EXPECT_EQ(U8(RefusedArrivalsText(givenUp.paths, givenUp.reason)),
              U8(u"1 个新接收的文件无法去除只读属性：\nheld.doc\n原因：" + String(kReasonSharingViolation)));
}
