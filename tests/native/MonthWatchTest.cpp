// The watch on an account's month folder, on its own: the in-memory file system (whose changes
// reach the watches as the system's reports would), the fixed clock, a thread that only waits.
// Each test takes what the watch names, as the watch's thread does when it wakes.
#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "attrs/MonthWatch.h"
#include "text/ErrorTexts.h"
#include "text/Exception.h"
#include "tests/native/Joined.h"
#include "tests/support/memory/MemoryPlatform.h"

namespace {

constexpr std::uint64_t kSecond = 10'000'000;  // in file-time units
using K = FolderChangeKind;

class MonthWatchTest : public ::testing::Test {
protected:
    MemoryPlatform p;
    const String parent = u"D:\\Data\\WeChat Files\\wxid_a\\FileStorage\\File";
    String Month(const char16_t* month) const { return parent + u"\\" + month; }

    MonthWatchTest() { p.fs.MakeDir(parent); }

    std::unique_ptr<MonthWatch> watch;
    const std::unique_ptr<WatchThread> thread = p.watches.Start([](WatchThread&) {});
    // A second after what the test laid out before it.
    void Begin()
    {
        Later();
        watch = std::make_unique<MonthWatch>(u"wxid_a", parent);
    }

    // Every arrival the watch clears now, as the watch's thread does, as full paths in the order
    // cleared: the files it wrote read-only off.
    std::vector<String> NamedPaths()
    {
        std::vector<String> paths;
        while (const auto arrival = watch->NextArrival(*thread))
            if (watch->Clear(*arrival, *thread).written)
                paths.push_back(*arrival);
        return paths;
    }
    std::string Named() { return Joined(NamedPaths()); }
    std::string Watched() const { return Joined(p.watches.OpenFolders()); }
    // The folders watched for the names of their sub-folders.
    std::string Above() const { return Joined(p.watches.OpenFolders(FolderWatchScope::FolderNames)); }
    void Later(std::uint64_t seconds = 1) { p.clock.fileTime += seconds * kSecond; }
    // FILES read-only files made in the folder at once after the watch began, numbered from FROM,
    // their paths in the order made; those DROPPED says of go unreported.
    std::vector<String> Flood(const String& dir, int from, int files, const std::function<bool(int)>& dropped)
    {
        Later();
        std::vector<String> flood;
        for (int n = from; n < from + files; ++n) {
            flood.push_back(dir + u"\\flood-" + IntToStr(n) + u".dat");
            p.watches.dropping = dropped(n);
            p.fs.MakeFile(flood.back(), 0x21);
        }
        p.watches.dropping = false;
        return flood;
    }
    void MoveTo(LocalDate date)
    {
        p.clock.date = date;
        Later(3600);
    }
};

}  // namespace

TEST_F(MonthWatchTest, WatchesThisMonthsFolderAndNamesWhatArrives)
{
    p.fs.MakeFile(Month(u"2024-05") + u"\\before.jpg", 0x21);
    Begin();
    EXPECT_FALSE(watch->Waiting());
    EXPECT_EQ(ToUtf8(watch->Month()), "2024-05");
    EXPECT_EQ(Watched(), Joined({Month(u"2024-05")}));
    EXPECT_EQ(Above(), Joined({parent})) << "its parent, for the month folder's own name";
    EXPECT_EQ(Named(), "") << "a file there before is no arrival";

    Later();
    p.fs.MakeFile(Month(u"2024-05") + u"\\new.jpg", 0x21);
    p.fs.MakeDir(Month(u"2024-05") + u"\\folder");
    p.fs.SetRawAttributes(Month(u"2024-05") + u"\\before.jpg", 0x21);
    EXPECT_EQ(Named(), Joined({Month(u"2024-05") + u"\\new.jpg"})) << "no folder, nothing there before";
}

TEST_F(MonthWatchTest, TheMonthsChangeMovesTheWatch)
{
    p.fs.MakeDir(Month(u"2024-05"));
    p.fs.MakeDir(Month(u"2024-06"));
    Begin();
    MoveTo({2024, 6, 1});
    // Made after the month began, before the review saw it: the look at the folder finds it.
    p.fs.MakeFile(Month(u"2024-06") + u"\\early.jpg", 0x21);
    watch->Review();
    EXPECT_EQ(Watched(), Joined({Month(u"2024-06")}));
    EXPECT_EQ(ToUtf8(watch->Month()), "2024-06");
    EXPECT_EQ(Named(), Joined({Month(u"2024-06") + u"\\early.jpg"}));

    p.fs.MakeFile(Month(u"2024-05") + u"\\last month.jpg", 0x21);
    p.fs.MakeFile(Month(u"2024-06") + u"\\new.jpg", 0x21);
    EXPECT_EQ(Named(), Joined({Month(u"2024-06") + u"\\new.jpg"}));

    // The clock set back: the older folder again, whose files were all made before the start.
    MoveTo({2024, 5, 31});
    watch->Review();
    EXPECT_EQ(Watched(), Joined({Month(u"2024-05")}));
    EXPECT_EQ(Named(), Joined({Month(u"2024-05") + u"\\last month.jpg"}))
        << "made after the start: new to the watch";
}

TEST_F(MonthWatchTest, AMissingFolderIsWaitedForAndWatchedOnceItAppears)
{
    Begin();
    EXPECT_TRUE(watch->Waiting());
    EXPECT_EQ(ToUtf8(watch->Folder()), ToUtf8(Month(u"2024-05")));
    EXPECT_EQ(Watched(), "");
    EXPECT_EQ(Above(), Joined({parent})) << "the parent is watched meanwhile";
    EXPECT_FALSE(watch->NeedsLooks());
    EXPECT_EQ(Named(), "");

    // The folder and its first file come before the watch has taken the parent's report.
    Later();
    p.fs.MakeDir(Month(u"2024-05"));
    p.fs.MakeFile(Month(u"2024-05") + u"\\first.jpg", 0x21);
    EXPECT_EQ(Named(), Joined({Month(u"2024-05") + u"\\first.jpg"}));
    EXPECT_FALSE(watch->Waiting());
    EXPECT_EQ(Watched(), Joined({Month(u"2024-05")}));

    p.fs.MakeFile(Month(u"2024-05") + u"\\second.jpg", 0x21);
    EXPECT_EQ(Named(), Joined({Month(u"2024-05") + u"\\second.jpg"}));
}

// A store whose month folders' parent is not there yet (an account that has received nothing, a
// drive mapped later): the nearest folder above is watched for the next one down.
TEST_F(MonthWatchTest, AMissingParentIsWaitedForOnTheNearestFolderAbove)
{
    const String storage = ExtractFileDir(parent);
    p.fs.Remove(storage);
    Begin();
    EXPECT_TRUE(watch->Waiting());
    EXPECT_EQ(Watched(), "");
    EXPECT_EQ(Above(), Joined({ExtractFileDir(storage)}));
    EXPECT_FALSE(watch->NeedsLooks()) << "the reports will tell";

    Later();
    p.fs.MakeDir(storage);
    EXPECT_EQ(Named(), "");
    EXPECT_EQ(Above(), Joined({storage})) << "one folder further down";
    p.fs.MakeFile(Month(u"2024-05") + u"\\first.jpg", 0x21);
    EXPECT_EQ(Named(), Joined({Month(u"2024-05") + u"\\first.jpg"}));
    EXPECT_FALSE(watch->Waiting());
    EXPECT_EQ(Above(), Joined({parent}));
}

// A share that keeps no reports of its folders: only there does the watch look again itself.
TEST_F(MonthWatchTest, WhereNoFolderAboveCanBeWatchedTheWatchLooks)
{
    p.fs.MakeDir(Month(u"2024-05"));
    Begin();
    EXPECT_FALSE(watch->NeedsLooks());
    p.watches.unwatchable = {parent};
    watch.reset();
    Begin();
    EXPECT_FALSE(watch->Waiting());
    EXPECT_EQ(Above(), "");
    EXPECT_TRUE(watch->NeedsLooks());

    // Replaced, unreported: a share's folder watch may hear nothing of it either.
    p.watches.dropping = true;
    p.fs.Remove(Month(u"2024-05"));
    Later();
    p.fs.MakeDir(Month(u"2024-05"));
    p.fs.MakeFile(Month(u"2024-05") + u"\\first.jpg", 0x21);
    p.watches.dropping = false;
    EXPECT_EQ(Named(), "") << "no one reported the new folder";
    watch->Review();
    EXPECT_EQ(Named(), Joined({Month(u"2024-05") + u"\\first.jpg"}));
    EXPECT_TRUE(watch->NeedsLooks());
}

TEST_F(MonthWatchTest, AFolderThatGoesIsWaitedForAgain)
{
    p.fs.MakeDir(Month(u"2024-05"));
    Begin();
    p.fs.Remove(Month(u"2024-05"));
    EXPECT_EQ(Named(), "");
    EXPECT_TRUE(watch->Waiting()) << "the parent's report";
    EXPECT_EQ(Watched(), "");
    EXPECT_EQ(Above(), Joined({parent}));

    // The system's own end of the watch (on Windows the folder's removal ends the read).
    Later();
    p.fs.MakeDir(Month(u"2024-05"));
    EXPECT_EQ(Named(), "");
    EXPECT_FALSE(watch->Waiting());
    p.watches.Report(Month(u"2024-05"), {{K::Ended, u""}});
    p.fs.MakeFile(Month(u"2024-05") + u"\\meanwhile.jpg", 0x21);
    EXPECT_EQ(Named(), Joined({Month(u"2024-05") + u"\\meanwhile.jpg"}));
    EXPECT_EQ(Watched(), Joined({Month(u"2024-05")})) << "a new watch in the ended one's place";
}

TEST_F(MonthWatchTest, LostReportsAreMadeUpByTheFilesCreatedSinceTheStart)
{
    const String dir = Month(u"2024-05");
    p.fs.MakeFile(dir + u"\\before.jpg", 0x21);
    p.fs.MakeFile(dir + u"\\before writable.jpg", 0x20);
    Begin();
    Later();
    p.watches.dropping = true;
    p.fs.MakeFile(dir + u"\\lost 1.jpg", 0x21);
    p.fs.MakeFile(dir + u"\\lost 2.jpg", 0x20);
    p.fs.MakeDir(dir + u"\\lost folder");
    p.fs.SetRawAttributes(dir + u"\\before writable.jpg", 0x21);
    p.fs.Rename(dir + u"\\before.jpg", dir + u"\\before renamed.jpg");
    p.watches.dropping = false;
    p.watches.Report(dir, {{K::Lost, u""}});
    EXPECT_EQ(Named(), Joined({dir + u"\\lost 1.jpg"})) << "the look names the new read-only file, not the writable one";

    // A file the look found new is looked at again when it changes.
    p.fs.SetRawAttributes(dir + u"\\lost 2.jpg", 0x21);
    p.fs.SetRawAttributes(dir + u"\\before renamed.jpg", 0x1);
    EXPECT_EQ(Named(), Joined({dir + u"\\lost 2.jpg"}));
}

// Wine can drop a report of a flood without saying so. A flood the watch keeps up with (its
// reports taken a hundred arrivals at a time, never enough to fall behind) is looked at once it
// has been worked off and a moment passed without a report, not while reports still come.
TEST_F(MonthWatchTest, AReportDroppedInAFloodIsMadeUpOnceTheFloodGoesQuiet)
{
    const String dir = Month(u"2024-05");
    p.fs.MakeDir(dir);
    Begin();
    // The flood's last file comes in the pause after the rest was worked off.
    const String last = dir + u"\\last.dat";
    p.watches.Meanwhile = [&](const String&) {
        p.watches.Meanwhile = nullptr;
        p.fs.MakeFile(last, 0x21);
    };
    std::vector<String> all, named;
    for (int from = 0; from < 1500; from += 100) {
        const std::vector<String> part = Flood(dir, from, 100, [](int n) { return n == 350; });
        all.insert(all.end(), part.begin(), part.end());
        const std::vector<String> now = NamedPaths();
        named.insert(named.end(), now.begin(), now.end());
        if (from == 300) {
            EXPECT_EQ(std::count(now.begin(), now.end(), all[350]), 0) << "looked for while reports still came";
        }
    }
    all.push_back(last);
    const auto dropped = std::find(named.begin(), named.end(), all[350]);
    ASSERT_NE(dropped, named.end());
    EXPECT_EQ(*(dropped - 1), last) << "the dropped one found by the look after the pause";
    std::sort(all.begin(), all.end());
    std::sort(named.begin(), named.end());
    EXPECT_EQ(Joined(named), Joined(all)) << "every file named once";

    p.fs.MakeFile(dir + u"\\one more.dat", 0x21);
    EXPECT_EQ(Named(), Joined({dir + u"\\one more.dat"})) << "one look per flood";
}

// A flood that comes faster than it is worked off: once two hundred arrivals wait, the folder is
// looked at with its watch closed, as after lost reports.
TEST_F(MonthWatchTest, AFloodFasterThanItsClearsIsWorkedOffUnwatched)
{
    const String dir = Month(u"2024-05");
    p.fs.MakeDir(dir);
    Begin();
    const std::vector<String> flood = Flood(dir, 0, 300, [](int) { return false; });
    std::size_t writesWatched = 0;
    p.fs.BeforeCall = [&](const char* call, const String&) {
        if (std::string(call) == "WriteEntry" && !p.watches.OpenFolders().empty())
            ++writesWatched;
    };
    EXPECT_EQ(Named(), Joined(flood));
    EXPECT_EQ(writesWatched, 0u);
    EXPECT_EQ(Watched(), Joined({dir}));
}

// Reports that ran over in a flood: the look is worked off with the folder's watch closed, so that
// neither the flood's last files nor the look's own clears cost the system a report. What came
// while no one watched is found by the look made once the watch is back, a file gone meanwhile
// is no error and costs no wait, and what comes after is reported as ever.
TEST_F(MonthWatchTest, AFloodThatRanOverIsWorkedOffUnwatchedAndNothingThatCameMeanwhileIsMissed)
{
    const String dir = Month(u"2024-05");
    p.fs.MakeDir(dir);
    Begin();
    std::vector<String> flood = Flood(dir, 0, 1500, [](int) { return true; });
    p.watches.Report(dir, {{K::Lost, u""}});

    const String meanwhile = dir + u"\\meanwhile.dat";
    const String gone = flood[1000];
    std::size_t writes = 0, writesWatched = 0;
    p.fs.BeforeCall = [&](const char* call, const String& path) {
        if (std::string(call) != "WriteEntry")
            return;
        ++writes;
        // The one file found once the watch is back is a trickle: cleared with the watch open.
        if (path != meanwhile)
            writesWatched += p.watches.OpenFolders().empty() ? 0 : 1;
        if (path == flood[700]) {
            p.fs.MakeFile(meanwhile, 0x21);
            p.fs.Remove(gone);
        }
    };
    int waits = 0;
    p.watches.Meanwhile = [&](const String&) { ++waits; };
    flood.erase(flood.begin() + 1000);
    flood.push_back(meanwhile);
    EXPECT_EQ(Named(), Joined(flood));
    EXPECT_EQ(writesWatched, 0u) << "of " << writes << " writes";
    EXPECT_EQ(waits, 0) << "the gone file was waited for";
    EXPECT_EQ(Watched(), Joined({dir})) << "watched again";

    p.fs.BeforeCall = nullptr;
    p.fs.MakeFile(dir + u"\\one more.dat", 0x21);
    EXPECT_EQ(Named(), Joined({dir + u"\\one more.dat"}));
}

TEST_F(MonthWatchTest, AFileGoneBeforeItsWriteIsAnErrorOnlyWhenNothingSaysWhereItWent)
{
    const String dir = Month(u"2024-05");
    p.fs.MakeDir(dir);
    Begin();
    p.fs.MakeFile(dir + u"\\removed.tmp", 0x21);
    p.fs.MakeFile(dir + u"\\renamed.tmp", 0x21);
    p.watches.dropping = true;
    p.fs.Remove(dir + u"\\removed.tmp");
    p.fs.Rename(dir + u"\\renamed.tmp", dir + u"\\renamed.pdf");
    p.watches.dropping = false;
    // Their ends are reported after the window took the creations, before it looked at them.
    bool once = false;
    p.fs.BeforeCall = [&](const char* call, const String& path) {
        if (once || std::string(call) != "WriteEntry" || path != dir + u"\\removed.tmp")
            return;
        once = true;
        p.watches.Report(dir, {{K::Removed, u"removed.tmp"}, {K::RenamedFrom, u"renamed.tmp"}, {K::RenamedTo, u"renamed.pdf"}});
    };
    EXPECT_EQ(Named(), Joined({dir + u"\\renamed.pdf"}));

    // Its rename reported only while the watch waits for a word about it.
    p.fs.MakeFile(dir + u"\\late.tmp", 0x21);
    p.watches.dropping = true;
    p.fs.Rename(dir + u"\\late.tmp", dir + u"\\late.pdf");
    p.watches.dropping = false;
    int waits = 0;
    p.watches.Meanwhile = [&](const String& folder) {
        if (++waits == 3)
            p.watches.Report(folder, {{K::RenamedFrom, u"late.tmp"}, {K::RenamedTo, u"late.pdf"}});
    };
    EXPECT_EQ(Named(), Joined({dir + u"\\late.pdf"}));
    EXPECT_EQ(waits, 3);

    // Nothing reported about this one: it is gone after a while, which is said (as its error).
    waits = 0;
    p.watches.Meanwhile = [&](const String&) { ++waits; };
    p.watches.Report(dir, {{K::Added, u"never there.jpg"}});
    const std::optional<String> never = watch->NextArrival(*thread);
    ASSERT_TRUE(never);
    EXPECT_EQ(ToUtf8(*never), ToUtf8(dir + u"\\never there.jpg"));
    EXPECT_EQ(watch->Clear(*never, *thread).outcome, EntryWrite::Gone);
    EXPECT_GT(waits, 3) << "it was waited for";
}

TEST_F(MonthWatchTest, AFolderThatCannotBeWatchedRaises)
{
    p.fs.MakeDir(Month(u"2024-05"));
    p.watches.failWatch = CannotWatchFolderText(u"x", u"Access is denied");
    EXPECT_THROW(Begin(), EInOutError);
    // Waiting needs no watch: the watch looks again itself.
    p.fs.Remove(Month(u"2024-05"));
    Begin();
    EXPECT_TRUE(watch->Waiting());
    EXPECT_TRUE(watch->NeedsLooks());
    p.fs.MakeDir(Month(u"2024-05"));
    watch->Review();
    EXPECT_TRUE(watch->Waiting()) << "still no watch";
    p.watches.failWatch.reset();
    watch->Review();
    EXPECT_FALSE(watch->Waiting());
}

TEST(WatchTip, SaysWhatIsWatchedOrAwaitedInAtMost127Characters)
{
    EXPECT_EQ(ToUtf8(WatchTip(u"Quenbrook", u"wxid_a", u"2024-05", false)), "Quenbrook - 正在监视 wxid_a / 2024-05");
    EXPECT_EQ(ToUtf8(WatchTip(u"Quenbrook", u"wxid_a", u"2024-06", true)), "Quenbrook - 等待文件夹 wxid_a / 2024-06");

    const String tip = WatchTip(u"Quenbrook", String(200, u'x'), u"2024-05", false);
    EXPECT_EQ(tip.size(), 127u);
    EXPECT_EQ(ToUtf8(tip.substr(tip.size() - 11)), "… / 2024-05");

    // 😀 is two units: the name gives way by whole characters.
    String pairs;
    for (int i = 0; i < 100; ++i)
        pairs += u"😀";
    const String cut = WatchTip(u"Quenbrook", pairs, u"2024-05", true);
    EXPECT_LE(cut.size(), 127u);
    const std::size_t ellipsis = cut.find(u"…");
    ASSERT_NE(ellipsis, String::npos);
    EXPECT_FALSE(IsHighSurrogate(cut[ellipsis - 1]));
}

// The folder at the month's path is the one watched: deleted and made again, renamed away,
// replaced by another or by a link, the parent's report says so, and the watch follows at once:
// the folder there now, or a wait for one. No review is asked for and no clock moves.
TEST_F(MonthWatchTest, TheParentsReportFollowsTheFolderAtTheMonthsPath)
{
    const String may = Month(u"2024-05");
    const String old = Month(u"2024-05 old");
    struct Case {
        const char* name;
        std::function<void()> change;
        bool waiting;
    } const cases[] = {
        {"deleted", [&] { p.fs.Remove(may); }, true},
        {"deleted and made again", [&] { p.fs.Remove(may); p.fs.MakeDir(may); }, false},
        {"renamed away", [&] { p.fs.Rename(may, old); }, true},
        {"replaced by another", [&] {
             p.fs.Rename(may, old);
             p.fs.MakeDir(Month(u"2024-05 new"));
             p.fs.Rename(Month(u"2024-05 new"), may);
         }, false},
        {"replaced by a link", [&] {
             p.fs.Rename(may, old);
             p.fs.MakeLink(may, old, true);
         }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        p.fs.Remove(old);
        p.fs.Remove(may);
        p.fs.MakeDir(may);
        Begin();
        const std::uint64_t at = p.clock.fileTime;
        c.change();
        EXPECT_EQ(Named(), "");
        EXPECT_EQ(watch->Waiting(), c.waiting);
        EXPECT_EQ(Watched(), c.waiting ? "" : Joined({may}));
        EXPECT_EQ(Above(), Joined({parent}));
        p.fs.MakeFile(old + u"\\in the old one.jpg", 0x21);
        if (c.waiting) {
            p.fs.Remove(may);
            p.fs.MakeDir(may);
        }
        p.fs.MakeFile(may + u"\\new.jpg", 0x21);
        EXPECT_EQ(Named(), Joined({may + u"\\new.jpg"})) << "the folder at the path now is watched";
        EXPECT_EQ(p.clock.fileTime, at);
        watch.reset();
    }
}
