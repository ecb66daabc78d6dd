// The month folders each month mode names below an account's month-folder parent.
#include "text/Exception.h"
#include "store/MonthFolders.h"
#include "tests/native/Joined.h"
#include "tests/native/MemoryStore.h"

class MonthFoldersTest : public MemoryStoreTest {
protected:
    // Not in name order, so that keeping the enumeration order shows; one folder that is no month.
    const String fileDir = FileDir(u"wxid_a");
    MonthFoldersTest() { AddAccount(u"wxid_a", {u"2024-05", u"2023-11", u"2024-01", u"misc"}); }
    String Dir(const String& month) const { return fileDir + u"\\" + month; }
};

TEST_F(MonthFoldersTest, EveryMode)
{
    const LocalDate june{2024, 6, 1};
    struct Case {
        String parent;
        MonthMode mode;
        LocalDate today;
        std::vector<String> checked;
        std::vector<String> expected;
    } const cases[] = {
        {fileDir, MonthMode::CurMonth, {2024, 5, 15}, {}, {Dir(u"2024-05")}},
        {fileDir, MonthMode::CurMonth, june, {}, {Dir(u"2024-06")}},  // named whether or not it is there
        {fileDir, MonthMode::CurMonth, {987, 3, 1}, {}, {Dir(u"0987-03")}},
        {fileDir, MonthMode::AllMonthsOfCurYear, june, {}, {Dir(u"2024-05"), Dir(u"2024-01")}},
        {fileDir, MonthMode::AllMonthsOfCurYear, {2022, 6, 1}, {}, {}},
        {fileDir, MonthMode::AllYearMonths, june, {}, {Dir(u"2024-05"), Dir(u"2023-11"), Dir(u"2024-01")}},
        {fileDir, MonthMode::LastYearMonth, june, {}, {Dir(u"2024-05")}},
        {FileDir(u"nobody"), MonthMode::LastYearMonth, june, {}, {}},
        {fileDir, MonthMode::CustomYearMonths, june, {u"2023-11", u"2024-05"}, {Dir(u"2023-11"), Dir(u"2024-05")}},
        {fileDir, MonthMode::CustomYearMonths, june, {}, {}},
        // Names the tree never shows: an empty one names the parent itself, and at the end of the
        // list it loses its backslash.
        {fileDir, MonthMode::CustomYearMonths, june, {u"", u"2024-05"}, {fileDir + u"\\", Dir(u"2024-05")}},
        {fileDir, MonthMode::CustomYearMonths, june, {u"2024-05", u""}, {Dir(u"2024-05"), fileDir}},
        {fileDir, MonthMode::CustomYearMonths, june, {u"2024-05", u"\\", u""}, {Dir(u"2024-05"), fileDir + u"\\\\", fileDir}},
        // No parent: the month names stand behind the backslash that joined them, and at the end
        // of the list one that was nothing but backslashes goes altogether.
        {u"", MonthMode::CurMonth, june, {}, {u"\\2024-06"}},
        {u"", MonthMode::CustomYearMonths, june, {u"", u""}, {}},
        {u"", MonthMode::CustomYearMonths, june, {u"2024-05", u"\\", u""}, {u"\\2024-05"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + " below " + U8(c.parent) + " on " +
                     std::to_string(c.today.year) + "-" + std::to_string(c.today.month) + ", " + Joined(c.checked));
        const std::vector<String> folders = GetYearMonthDirs(c.parent, c.mode, c.today, c.checked);
        EXPECT_EQ(folders.size(), c.expected.size());
        EXPECT_EQ(Joined(folders), Joined(c.expected));
    }
}

TEST_F(MonthFoldersTest, OnlyFoldersNamedLikeMonthsCount)
{
    const String other = FileDir(u"wxid_b");
    AddAccount(u"wxid_b", {u"2024-5", u"2009-12", u"2040-01", u"2024-05-old", u"2024-00", u"2024-13", u"2024-12"});
    p.fs.MakeFile(other + u"\\2025-01");
    // A lone surrogate in place of a digit is no month either.
    p.fs.MakeDir(other + u"\\2024-0\xDC00");
    const auto dir = [&](const char16_t* month) { return other + u"\\" + month; };
    EXPECT_EQ(Joined(GetYearMonthDirs(other, MonthMode::AllYearMonths, {2024, 5, 15}, {})),
              Joined({dir(u"2024-00"), dir(u"2024-13"), dir(u"2024-12")}));
    EXPECT_EQ(Joined(GetYearMonthDirs(other, MonthMode::LastYearMonth, {2024, 5, 15}, {})), U8(dir(u"2024-13")));
    EXPECT_EQ(U8(GetLatestYearMonthDir(u"  " + other + u"\\\\ ")), U8(dir(u"2024-13")));
    EXPECT_EQ(U8(GetLatestYearMonthDir(FileDir(u"nobody"))), "");
}

// Without an account the parent is the store's folder and "\\FileStorage\\File": the listing
// modes raise the path error naming it, this month's folder is named all the same.
TEST_F(MonthFoldersTest, AParentThatIsNotThere)
{
    const String missing = root + u"\\\\FileStorage\\File";
    EXPECT_EQ(Joined(GetYearMonthDirs(missing, MonthMode::CurMonth, {2024, 5, 15}, {})), U8(missing + u"\\2024-05"));
    EXPECT_EQ(Joined(GetYearMonthDirs(missing, MonthMode::LastYearMonth, {2024, 5, 15}, {})), "");
    for (const MonthMode mode : {MonthMode::AllYearMonths, MonthMode::AllMonthsOfCurYear}) {
        SCOPED_TRACE(static_cast<int>(mode));
        try {
            GetYearMonthDirs(missing, mode, {2024, 5, 15}, {});
            ADD_FAILURE() << "no error";
        } catch (const Exception& error) {
            EXPECT_EQ(U8(error.Message()), U8(u"找不到指定的路径\r\n[" + missing + u"]"));
        }
    }
}

TEST_F(MonthFoldersTest, AParentOfTheOldLengthLimit)
{
    // An account name that brings its month-folder parent to 260 characters.
    const String longFileDir = FileDir(u"wxid_" + String(217, u'd'));
    p.fs.MakeDir(longFileDir + u"\\2024-05");
    ASSERT_EQ(longFileDir.size(), 260u);
    EXPECT_EQ(Joined(GetYearMonthDirs(longFileDir, MonthMode::AllYearMonths, {2024, 5, 15}, {})),
              U8(longFileDir + u"\\2024-05"));
}
