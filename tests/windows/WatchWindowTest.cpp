// The watch in the whole program: the button and its states, files arriving as the in-memory file
// system reports them, errors on the way, the month's change, and the ends of the watch.
#include <dbt.h>

#include "text/ErrorTexts.h"
#include "tests/native/Joined.h"
#include "tests/windows/MemoryProgramFixture.h"

namespace {
constexpr std::uint64_t kSecond = 10'000'000;  // in file-time units
}

class WatchWindowTest : public MemoryProgramTest {
protected:
    String Month(const char16_t* month, const char16_t* account = u"wxid_a") const
    {
        return FileDir(account) + u"\\" + month;
    }
    void StartWith(std::initializer_list<const char16_t*> months)
    {
        UseFileSavePath(base);
        AddAccount(u"wxid_a", months);
        AddAccount(u"wxid_b", {u"2024-05"});
        Later();
        Start();
        Show();
    }
    void Later(std::uint64_t seconds = 1) { p.clock.fileTime += seconds * kSecond; }
    void StartStop() { ClickSpeedButton(btn_MonitorNewFiles); }
    std::string Watched() const { return Joined(p.watches.OpenFolders()); }
    std::string Above() const { return Joined(p.watches.OpenFolders(FolderWatchScope::FolderNames)); }
    // The watch's thread waits with no deadline of its own.
    bool WaitsWithoutDeadline() const { return !p.watches.waits.empty() && !p.watches.waits.back().due; }
};

TEST_F(WatchWindowTest, StartAndStopStates)
{
    StartWith({u"2024-05"});
    Click(rb_CustomYearMonth);
    SetCheck(chk_ReadOnly, false);
    for (const int box : {chk_Archive, chk_Hide, chk_System})
        SetCheck(box, true);

    StartStop();
    EXPECT_TRUE(Checked(rb_CurMonth));
    EXPECT_FALSE(Checked(rb_CustomYearMonth));
    EXPECT_FALSE(Visible(tv_YearMonth)) << "the month button's handler ran";
    EXPECT_TRUE(Checked(chk_ReadOnly));
    EXPECT_FALSE(Checked(chk_Archive) || Checked(chk_Hide) || Checked(chk_System));
    EXPECT_EQ(U8(Text(btn_MonitorNewFiles)), "停止监视新文件");
    EXPECT_EQ(U8(Caption()), "Quenbrook 1.0    [监视模式]");
    EXPECT_TRUE(MenuEnabled(F().TrayMenu(), mni_StartStopMonitor));
    EXPECT_EQ(Watched(), U8(Month(u"2024-05")));
    EXPECT_EQ(Above(), U8(FileDir(u"wxid_a")));
    EXPECT_EQ(p.watches.LiveThreads(), 1u);
    Pump();
    EXPECT_TRUE(WaitsWithoutDeadline());
    EXPECT_EQ(U8(TrayTip()), "Quenbrook - 正在监视 wxid_a / 2024-05");

    SetCheck(chk_Hide, true);
    StartStop();
    EXPECT_EQ(U8(Text(btn_MonitorNewFiles)), "监视新接收的文件");
    EXPECT_EQ(U8(Caption()), "Quenbrook 1.0");
    EXPECT_FALSE(MenuEnabled(F().TrayMenu(), mni_StartStopMonitor));
    EXPECT_EQ(Watched(), "") << "the watch has ended";
    EXPECT_EQ(Above(), "");
    EXPECT_EQ(p.watches.LiveThreads(), 0u);
    EXPECT_EQ(U8(TrayTip()), "Quenbrook") << "the application's title again";
    EXPECT_TRUE(Checked(chk_Hide)) << "a stop leaves the boxes alone";
    EXPECT_TRUE(Boxes().empty()) << LastBoxText();

    // Stopped: a new file keeps read-only.
    p.fs.MakeFile(Month(u"2024-05") + u"\\after.jpg", 0x21);
    Pump();
    EXPECT_EQ(p.fs.RawAttributes(Month(u"2024-05") + u"\\after.jpg"), 0x21u);
}

TEST_F(WatchWindowTest, AWatchThatCannotBeMadeIsReportedAndTheWindowStaysIdle)
{
    StartWith({u"2024-05"});
    Click(rb_AllYearMonths);
    p.watches.failWatch = CannotWatchFolderText(Month(u"2024-05"), u"Access is denied");
    StartStop();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(LastBoxText(), U8(*p.watches.failWatch + u"."));
    EXPECT_EQ(Boxes()[0].flags, static_cast<std::uint32_t>(MB_OK | MB_ICONERROR));
    EXPECT_FALSE(Monitoring());
    EXPECT_EQ(U8(Caption()), "Quenbrook 1.0");
    EXPECT_FALSE(MenuEnabled(F().TrayMenu(), mni_StartStopMonitor));
    EXPECT_TRUE(Checked(rb_AllYearMonths));
    EXPECT_EQ(p.watches.threadsStarted, 0u);
    EXPECT_EQ(U8(TrayTip()), "Quenbrook");
}

TEST_F(WatchWindowTest, AFileGoneBeforeItsLookIsReportedOnlyWhenNothingSaidWhereItWent)
{
    StartWith({u"2024-05"});
    StartStop();
    const String dir = Month(u"2024-05");

    // Made and removed before the window took either report: nothing to say.
    p.fs.MakeFile(dir + u"\\brief.tmp", 0x21);
    p.fs.Remove(dir + u"\\brief.tmp");
    Pump();
    EXPECT_TRUE(Boxes().empty()) << LastBoxText();

    // Its removal not reported yet: the path check's error, and the watch goes on.
    p.fs.MakeFile(dir + u"\\gone.txt", 0x21);
    p.watches.dropping = true;
    p.fs.Remove(dir + u"\\gone.txt");
    p.watches.dropping = false;
    Pump();
    EXPECT_EQ(LastBoxText(), U8(u"找不到指定的文件\r\n[" + dir + u"\\gone.txt]."));
    EXPECT_TRUE(Monitoring());
    p.fs.MakeFile(dir + u"\\next.txt", 0x21);
    Pump();
    EXPECT_EQ(p.fs.RawAttributes(dir + u"\\next.txt"), 0x20u) << "the watch goes on";
    EXPECT_EQ(Boxes().size(), 1u);
}

// An error box runs a message loop of its own: the watch's next word comes in it, and the watch,
// whose work is its own thread's, goes on clearing what arrives while the box is up. Its errors
// come one box at a time.
TEST_F(WatchWindowTest, ArrivalsDuringAnErrorBoxAreClearedAndItsErrorsWaitForIt)
{
    StartWith({u"2024-05"});
    StartStop();
    const String dir = Month(u"2024-05");
    int open = 0, most = 0;
    p.dialogs.Showing = [&](const RecordingDialogs::Box&) {
        ++open;
        most = std::max(most, open);
        if (Boxes().size() == 1) {
            p.fs.MakeFile(dir + u"\\during.jpg", 0x21);
            p.watches.Report(dir, {{FolderChangeKind::Added, u"vanished 2.jpg"}});
            Pump();  // the box's own loop
            EXPECT_EQ(p.fs.RawAttributes(dir + u"\\during.jpg"), 0x20u) << "while the box is up";
            EXPECT_EQ(Boxes().size(), 1u) << "the next error waits for this box";
        }
        --open;
    };
    p.watches.Report(dir, {{FolderChangeKind::Added, u"vanished 1.jpg"}});
    Pump();
    EXPECT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(most, 1);
    EXPECT_EQ(p.fs.RawAttributes(dir + u"\\during.jpg"), 0x20u);
}

TEST_F(WatchWindowTest, TheWatchFollowsTheMonth)
{
    struct Trigger {
        const char* what;
        UINT msg;  // 0: the thread's own timer at the month's first instant
        WPARAM w;
    } const triggers[] = {
        {"the month's first instant", 0, 0},
        {"the clock set", WM_TIMECHANGE, 0},
        {"resume from sleep", WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC},
        {"resume by the user", WM_POWERBROADCAST, PBT_APMRESUMESUSPEND},
        {"a drive come", WM_DEVICECHANGE, DBT_DEVICEARRIVAL},
    };
    UseFileSavePath(base);
    AddAccount(u"wxid_a", {u"2024-05", u"2024-06"});
    for (const Trigger& trigger : triggers) {
        SCOPED_TRACE(trigger.what);
        p.clock.date = {2024, 5, 31};
        Later();
        Start();
        StartStop();
        ASSERT_EQ(Watched(), U8(Month(u"2024-05")));

        p.clock.date = {2024, 6, 1};
        Later(60);
        const String early = Month(u"2024-06") + u"\\" + FromUtf8(trigger.what) + u" early.jpg";
        p.fs.MakeFile(early, 0x21);
        if (trigger.msg)
            Post(trigger.msg, trigger.w);
        else
            p.watches.Tick();
        Pump();
        EXPECT_EQ(Watched(), U8(Month(u"2024-06")));
        EXPECT_EQ(p.fs.RawAttributes(early), 0x20u) << "made before the move, after the start";
        EXPECT_EQ(U8(TrayTip()), "Quenbrook - 正在监视 wxid_a / 2024-06");
        EXPECT_EQ(U8(Caption()), "Quenbrook 1.0    [监视模式]");

        const String stale = Month(u"2024-05") + u"\\" + FromUtf8(trigger.what) + u" stale.jpg";
        p.fs.MakeFile(stale, 0x21);
        Pump();
        EXPECT_EQ(p.fs.RawAttributes(stale), 0x21u) << "last month's folder is no longer watched";
    }
    EXPECT_TRUE(Boxes().empty()) << LastBoxText();
}

TEST_F(WatchWindowTest, AtTheMonthsChangeTheNewFolderIsWaitedFor)
{
    StartWith({u"2024-05"});
    StartStop();
    p.clock.date = {2024, 6, 1};
    Later(60);
    p.watches.Tick();
    Pump();
    EXPECT_EQ(Watched(), "");
    EXPECT_EQ(Above(), U8(FileDir(u"wxid_a")));
    EXPECT_EQ(U8(TrayTip()), "Quenbrook - 等待文件夹 wxid_a / 2024-06");
    EXPECT_TRUE(Monitoring());

    p.fs.MakeDir(Month(u"2024-06"));
    p.fs.MakeFile(Month(u"2024-06") + u"\\first.jpg", 0x21);
    Pump();
    EXPECT_EQ(p.fs.RawAttributes(Month(u"2024-06") + u"\\first.jpg"), 0x20u);
    EXPECT_EQ(U8(TrayTip()), "Quenbrook - 正在监视 wxid_a / 2024-06");
    EXPECT_TRUE(Boxes().empty()) << LastBoxText();
}

// The watch belongs to the account it was started for; the account box is the batch's.
TEST_F(WatchWindowTest, PickingAnotherAccountLeavesTheWatchWhereItIs)
{
    StartWith({u"2024-05"});
    StartStop();
    PickEntry(1);
    ASSERT_EQ(U8(Text(cbb_WxIDList)), "wxid_b");
    Post(WM_TIMECHANGE);
    p.fs.MakeFile(Month(u"2024-05") + u"\\a.jpg", 0x21);
    p.fs.MakeFile(Month(u"2024-05", u"wxid_b") + u"\\b.jpg", 0x21);
    Pump();
    EXPECT_EQ(p.fs.RawAttributes(Month(u"2024-05") + u"\\a.jpg"), 0x20u);
    EXPECT_EQ(p.fs.RawAttributes(Month(u"2024-05", u"wxid_b") + u"\\b.jpg"), 0x21u);
    EXPECT_EQ(U8(TrayTip()), "Quenbrook - 正在监视 wxid_a / 2024-05");
}

TEST_F(WatchWindowTest, TheWatchEndsAtCloseAndAtTheEndOfTheSession)
{
    struct End {
        const char* what;
        bool close;
        WPARAM sessionEnds;  // WM_ENDSESSION's wParam
        bool ended;
    } const ends[] = {
        {"close", true, 0, true},
        {"the session ends", false, TRUE, true},
        {"the end of the session called off", false, FALSE, false},
    };
    UseFileSavePath(base);
    AddAccount(u"wxid_a", {u"2024-05"});
    for (const End& end : ends) {
        SCOPED_TRACE(end.what);
        Start();
        StartStop();
        ASSERT_NE(Watched(), "");
        if (end.close) {
            Choose(mni_ExitApp);
        } else {
            EXPECT_EQ(::SendMessageW(F().Handle(), WM_QUERYENDSESSION, 0, 0), TRUE);
            ::SendMessageW(F().Handle(), WM_ENDSESSION, end.sessionEnds, 0);
        }
        EXPECT_EQ(Watched() == "", end.ended);
        EXPECT_EQ(p.watches.LiveThreads(), end.ended ? 0u : 1u);
    }
}

// Between a file's report and the window's look at it: the file or its folder may change.
TEST_F(WatchWindowTest, FaultsBetweenAReportAndTheLook)
{
    const String month = Month(u"2024-05");
    const String created = month + u"\\new.txt";
    const String renamed = month + u"\\final.txt";
    struct Case {
        const char* name;
        std::function<void()> fault;  // after the file was made and reported, before the look
        std::string box;              // empty: none
        std::uint32_t renamedAfter;   // what the rename's target holds, when there is one
    } const cases[] = {
        {"deleted, and the deletion reported", [&] { p.fs.Remove(created); }, "", 0},
        {"deleted, the deletion not reported yet",
         [&] {
             p.watches.dropping = true;
             p.fs.Remove(created);
             p.watches.dropping = false;
         },
         U8(u"找不到指定的文件\r\n[" + created + u"]."), 0},
        {"renamed at once: the new name is the arrival", [&] { p.fs.Rename(created, renamed); }, "", 0x20},
        {"locked: the write fails unreported", [&] { p.fs.SetLocked(created, true); }, "", 0},
        // The system ends a watch whose folder goes; the later file's folder, made anew, is
        // watched on its parent's report.
        {"the month folder removed",
         [&] {
             p.fs.Remove(month);
             p.watches.Report(month, {{FolderChangeKind::Ended, u""}});
         },
         "", 0},
    };
    UseFileSavePath(base);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        p.fs.Remove(root);
        AddAccount(u"wxid_a", {u"2024-05"});
        Start();
        StartStop();
        ASSERT_TRUE(Monitoring());

        p.fs.writes.clear();
        p.fs.MakeFile(created, 0x21);
        c.fault();
        Pump();
        EXPECT_EQ(Boxes().empty() ? "" : LastBoxText(), c.box);
        EXPECT_EQ(p.fs.writes.size(), c.renamedAfter ? 1u : 0u);
        if (p.fs.FileExists(created)) {
            EXPECT_EQ(p.fs.RawAttributes(created), 0x21u);
        }
        if (p.fs.FileExists(renamed)) {
            EXPECT_EQ(p.fs.RawAttributes(renamed), c.renamedAfter);
        }
        EXPECT_TRUE(Monitoring()) << "the watch goes on";

        // A later file is still handled.
        const String next = month + u"\\next.txt";
        p.fs.MakeFile(next, 0x21);
        Pump();
        EXPECT_EQ(p.fs.RawAttributes(next), 0x20u);

        // A stop works whatever the watch went through.
        StartStop();
        EXPECT_EQ(U8(Caption()), "Quenbrook 1.0");
        EXPECT_FALSE(MenuEnabled(F().TrayMenu(), mni_StartStopMonitor));
        EXPECT_TRUE(p.watches.OpenFolders().empty());
        p.fs.SetLocked(created, false);
    }
}
