// The watch in the whole program: the button and the tray item, the window's states and the
// icon's tip, files arriving as the in-memory file system reports them, the month's change, the
// logon start, the ends of the watch, and messages the watch never sent.
#include "attrs/MonthWatch.h"
#include "platform/ErrorTexts.h"
#include "tests/native/AppFixture.h"
#include "tests/native/Joined.h"

namespace {
// File times count steps of 100 nanoseconds, so ten million of them make one second.
constexpr std::uint64_t kSecond = 10'000'000;  // in file-time units
}

// Drives the main form through its controls. What the watch posts is handled when a test calls
// Pump, so several file changes can be lined up before the watch sees the first.
class MonitorTest : public AppTest {
protected:
    String Month(const char16_t* month, const char16_t* account = u"wxid_a")
    {
        return FileDir(account) + u"\\" + month;
    }

    // The months go to wxid_a; wxid_b gets 2024-05 so that a second account can be picked. The
    // clock moves on after the folders are made and before Start, so the setup is one second older
    // than the program's start.
    void StartWith(std::initializer_list<const char16_t*> months, std::vector<String> arguments = {})
    {
        UseFileSavePath(base);
        AddAccount(u"wxid_a", months);
        AddAccount(u"wxid_b", {u"2024-05"});
        Later();
        Start(std::move(arguments));
    }
    // Moves the file time only. The calendar date is p.clock.date, which a test of the month's
    // change must set as well.
    void Later(std::uint64_t seconds = 1) { p.clock.fileTime += seconds * kSecond; }
    // A turn of the message loop: what the watch posted, what else was posted.
    void Pump() { Application.ProcessMessages(); }
    void TimerDue()
    {
        p.windows.TimersDue();
        Pump();
    }
    // Reads the state off the button: while the watch runs, its caption offers the stop. A watch
    // still waiting for its month folder counts as monitoring too.
    bool Monitoring() { return F().btn_MonitorNewFiles.Caption() == u"停止监视新文件"; }
    // Empty when no folder is open, which is how the tests see that a watch has ended.
    std::string Watched() const { return Joined(p.watches.OpenFolders()); }
    std::string Tip() { return U8(F().TrayIcon.Hint()); }
    bool TimerRuns() { return p.windows.timers.count({F().Handle(), kWatchTimer}) != 0; }
};

TEST_F(MonitorTest, StartAndStopStates)
{
    StartWith({u"2024-05"});
    TfrmQuenbrook& f = F();
    // Each choice here is the opposite of what the start is to set, so the checks after the press
    // can't pass on values that were there before.
    Press(f.rb_CustomYearMonth);
    f.chk_ReadOnly.SetChecked(false);
    f.chk_Archive.SetChecked(true);
    f.chk_Hide.SetChecked(true);
    f.chk_System.SetChecked(true);

    Press(f.btn_MonitorNewFiles);
    EXPECT_TRUE(f.rb_CurMonth.Checked());
    EXPECT_FALSE(f.tv_YearMonth.Visible()) << "the radio's click handler ran";
    EXPECT_TRUE(f.chk_ReadOnly.Checked());
    EXPECT_FALSE(f.chk_Archive.Checked() || f.chk_Hide.Checked() || f.chk_System.Checked());
    EXPECT_EQ(U8(f.btn_MonitorNewFiles.Caption()), "停止监视新文件");
    EXPECT_EQ(U8(f.Caption()), "Quenbrook 1.0    [监视模式]");
    EXPECT_TRUE(f.mni_StartStopMonitor.Enabled());
    EXPECT_EQ(Watched(), U8(Month(u"2024-05")));
    ASSERT_EQ(p.watches.made.size(), 1u);
    EXPECT_EQ(p.watches.made[0]->window, f.Handle());
    EXPECT_EQ(p.watches.made[0]->message, WM_WATCHCHANGES);
    EXPECT_TRUE(TimerRuns());
    EXPECT_EQ(Tip(), "Quenbrook - 正在监视 wxid_a / 2024-05");

    f.chk_Hide.SetChecked(true);
    Press(f.btn_MonitorNewFiles);
    EXPECT_EQ(U8(f.btn_MonitorNewFiles.Caption()), "监视新接收的文件");
    EXPECT_EQ(U8(f.Caption()), "Quenbrook 1.0");
    EXPECT_FALSE(f.mni_StartStopMonitor.Enabled());
    EXPECT_EQ(Watched(), "") << "the watch has ended";
    EXPECT_FALSE(TimerRuns());
    EXPECT_EQ(Tip(), "") << "the application's title again";
    EXPECT_TRUE(f.chk_Hide.Checked()) << "a stop leaves the boxes alone";
    EXPECT_TRUE(Boxes().empty());

    // Stopped: a new file keeps read-only.
    p.fs.MakeFile(Month(u"2024-05") + u"\\after.jpg", 0x21);
    Pump();
    EXPECT_EQ(p.fs.RawAttributes(Month(u"2024-05") + u"\\after.jpg"), 0x21u);
}

// The start by the user (button or tray) is told that the folder is missing; the logon start waits.
TEST_F(MonitorTest, NoCurrentMonthFolderWarnsTheUserAndChangesNothing)
{
    StartWith({u"2024-04"});
    F().rb_AllYearMonths.SetChecked(true);
    F().chk_Hide.SetChecked(true);
    Press(F().btn_MonitorNewFiles);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(LastBoxText(), "该账号下不存在当月文件夹\r无法监视");
    EXPECT_EQ(U8(Boxes()[0].caption), "文件夹不存在");
    EXPECT_EQ(Boxes()[0].flags, 0x30u);
    EXPECT_FALSE(Monitoring());
    EXPECT_EQ(U8(F().Caption()), "Quenbrook 1.0");
    EXPECT_TRUE(F().rb_AllYearMonths.Checked());
    EXPECT_TRUE(F().chk_Hide.Checked());
    EXPECT_TRUE(p.watches.made.empty());
    EXPECT_FALSE(TimerRuns());
}

TEST_F(MonitorTest, AutoRunWithoutTheFolderWaitsSilentlyAndWatchesItOnceItComes)
{
    StartWith({u"2024-04"}, {u"/AutoRun:wxid_a"});
    RunLoop();
    EXPECT_TRUE(Boxes().empty()) << LastBoxText();
    EXPECT_TRUE(Monitoring());
    EXPECT_EQ(U8(F().Caption()), "Quenbrook 1.0    [监视模式]");
    EXPECT_TRUE(F().TrayIcon.Visible());
    EXPECT_EQ(Tip(), "Quenbrook - 等待文件夹 wxid_a / 2024-05");
    EXPECT_EQ(Watched(), U8(FileDir(u"wxid_a"))) << "the month folders' parent";

    // WeChat makes the folder and its first file at once.
    Later();
    // Both exist before the pump, while only the parent is watched. No watch on the month folder
    // reports the file, so it has to be found when the watch moves there.
    p.fs.MakeDir(Month(u"2024-05"));
    p.fs.MakeFile(Month(u"2024-05") + u"\\first.docx", 0x21);
    Pump();
    EXPECT_EQ(p.fs.RawAttributes(Month(u"2024-05") + u"\\first.docx"), 0x20u);
    EXPECT_EQ(Watched(), U8(Month(u"2024-05")));
    EXPECT_EQ(Tip(), "Quenbrook - 正在监视 wxid_a / 2024-05");
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(MonitorTest, AWatchThatCannotBeMadeIsReportedAndTheWindowStaysIdle)
{
    // The month folder exists here, so the failure comes from making the watch and not from the
    // missing-folder check.
    StartWith({u"2024-05"});
    F().rb_AllYearMonths.SetChecked(true);
    p.watches.failWatch = CannotWatchFolderText(Month(u"2024-05"), u"Access is denied");
    Press(F().btn_MonitorNewFiles);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(LastBoxText(), U8(*p.watches.failWatch + u"."));
    EXPECT_EQ(Boxes()[0].flags, 0x10u);
    EXPECT_FALSE(Monitoring());
    EXPECT_EQ(U8(F().Caption()), "Quenbrook 1.0");
    EXPECT_FALSE(F().mni_StartStopMonitor.Enabled());
    EXPECT_TRUE(F().rb_AllYearMonths.Checked());
    EXPECT_FALSE(TimerRuns());
    EXPECT_EQ(Tip(), "");
}

TEST_F(MonitorTest, WhatHappensToEachArrival)
{
    StartWith({u"2024-05", u"2024-04"});
    const String dir = Month(u"2024-05");
    const String other = Month(u"2024-04");
    p.fs.MakeDir(dir + u"\\sub");
    p.fs.MakeFile(dir + u"\\there before.jpg", 0x20);
    p.fs.MakeFile(dir + u"\\renamed before.jpg", 0x21);
    p.fs.MakeFile(other + u"\\moved in.jpg", 0x21);
    // What was made above is now a second older than the start of the watch, which sets the files
    // there before apart from the arrivals.
    Later();
    Press(F().btn_MonitorNewFiles);
    struct Case {
        const char* what;
        std::function<void()> act;
        String file;
        // Raw attributes expected after the act. Taking read-only (0x1) off 0x21 leaves 0x20, and
        // off 0x3 leaves 0x2; 0x2029 loses 0x1 and 0x8 and becomes 0x2020.
        std::uint32_t after;
        std::size_t writes;
    } const cases[] = {
        {"read-only archive", [&] { p.fs.MakeFile(dir + u"\\a.txt", 0x21); }, dir + u"\\a.txt", 0x20, 1},
        {"read-only hidden", [&] { p.fs.MakeFile(dir + u"\\b.txt", 0x3); }, dir + u"\\b.txt", 0x2, 1},
        {"not indexed kept, 0x8 dropped", [&] { p.fs.MakeFile(dir + u"\\c.txt", 0x2029); }, dir + u"\\c.txt", 0x2020, 1},
        {"not read-only: nothing written", [&] { p.fs.MakeFile(dir + u"\\d.txt", 0x20); }, dir + u"\\d.txt", 0x20, 0},
        {"in a sub-folder", [&] { p.fs.MakeFile(dir + u"\\sub\\e.txt", 0x21); }, dir + u"\\sub\\e.txt", 0x21, 0},
        {"in another month", [&] { p.fs.MakeFile(other + u"\\f.txt", 0x21); }, other + u"\\f.txt", 0x21, 0},
        {"moved in from another folder", [&] { p.fs.Rename(other + u"\\moved in.jpg", dir + u"\\moved in.jpg"); },
         dir + u"\\moved in.jpg", 0x20, 1},
        {"a temporary name renamed to the final one",
         [&] {
             // All three steps happen before the pump, so the first reports name g.tmp when only
             // g.pdf is left. One write is expected, on the final name.
             p.fs.MakeFile(dir + u"\\g.tmp", 0x20);
             p.fs.SetRawAttributes(dir + u"\\g.tmp", 0x21);
             p.fs.Rename(dir + u"\\g.tmp", dir + u"\\g.pdf");
         },
         dir + u"\\g.pdf", 0x20, 1},
        {"a writable arrival made read-only later",
         [&] {
             // The pump between the steps lets the watch see the file while it is writable and
             // write nothing. The later change must still be acted on, because the file arrived
             // during the watch.
             p.fs.MakeFile(dir + u"\\h.zip", 0x20);
             Pump();
             p.fs.SetRawAttributes(dir + u"\\h.zip", 0x21);
         },
         dir + u"\\h.zip", 0x20, 1},
        {"a file there before made read-only", [&] { p.fs.SetRawAttributes(dir + u"\\there before.jpg", 0x21); },
         dir + u"\\there before.jpg", 0x21, 0},
        {"a file there before renamed",
         [&] { p.fs.Rename(dir + u"\\renamed before.jpg", dir + u"\\renamed before 2.jpg"); },
         dir + u"\\renamed before 2.jpg", 0x21, 0},
        {"a folder made", [&] { p.fs.MakeDir(dir + u"\\i"); }, dir + u"\\i", FILE_ATTR_DIRECTORY, 0},
    };
    // The cases share one watch and one file system, in table order. Clearing the writes each time
    // makes the count belong to this case alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        p.fs.writes.clear();
        c.act();
        Pump();
        EXPECT_EQ(p.fs.RawAttributes(c.file), c.after);
        EXPECT_EQ(p.fs.writes.size(), c.writes);
    }
    EXPECT_TRUE(Boxes().empty()) << LastBoxText();
}

TEST_F(MonitorTest, AFileGoneBeforeItsLookIsReportedOnlyWhenNothingSaidWhereItWent)
{
    StartWith({u"2024-05"});
    Press(F().btn_MonitorNewFiles);
    const String dir = Month(u"2024-05");

    // Made and removed before the window took either report: nothing to say.
    p.fs.MakeFile(dir + u"\\brief.tmp", 0x21);
    // Both reports are waiting when the pump runs, so the removal is known before the file is
    // looked at.
    p.fs.Remove(dir + u"\\brief.tmp");
    Pump();
    EXPECT_TRUE(Boxes().empty()) << LastBoxText();

    // Its removal not reported yet: the path check's error, and the watch goes on.
    p.fs.MakeFile(dir + u"\\gone.txt", 0x21);
    // Only the removal falls between the two switches, so the report of gone.txt's arrival still
    // stands and leads the watch to a path that no longer exists.
    p.watches.dropping = true;
    p.fs.Remove(dir + u"\\gone.txt");
    p.watches.dropping = false;
    Pump();
    EXPECT_EQ(LastBoxText(), U8(u"The specified file was not found\r\n[" + dir + u"\\gone.txt]."));
    EXPECT_TRUE(Monitoring());
    p.fs.MakeFile(dir + u"\\next.txt", 0x21);
    Pump();
    EXPECT_EQ(p.fs.RawAttributes(dir + u"\\next.txt"), 0x20u) << "the watch goes on";
    EXPECT_EQ(Boxes().size(), 1u);
}

// An error box runs a message loop of its own: the watch's next word comes in it. The look under
// way goes on after the box, one box at a time.
TEST_F(MonitorTest, ArrivalsDuringAnErrorBoxWaitForIt)
{
    StartWith({u"2024-05"});
    Press(F().btn_MonitorNewFiles);
    const String dir = Month(u"2024-05");
    // open rises when a box comes up and falls when it goes, and most keeps its peak. A box opened
    // inside another would make it 2.
    int open = 0, most = 0;
    p.dialogs.Showing = [&](const RecordingDialogs::Box&) {
        ++open;
        most = std::max(most, open);
        // Only the first box plays this out; the second, for vanished 2.jpg, would otherwise send
        // the same report again.
        if (Boxes().size() == 1) {
            p.fs.MakeFile(dir + u"\\during.jpg", 0x21);
            p.watches.Report(dir, {{FolderChangeKind::Added, u"vanished 2.jpg"}});
            // Stands in for the message loop a real box runs: the reports are delivered while the
            // first look is still unfinished.
            Pump();
            EXPECT_EQ(p.fs.RawAttributes(dir + u"\\during.jpg"), 0x21u) << "not while the box is up";
        }
        --open;
    };
    // The name was never made as a file, so the look at it fails and opens the first box.
    p.watches.Report(dir, {{FolderChangeKind::Added, u"vanished 1.jpg"}});
    Pump();
    EXPECT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(most, 1);
    EXPECT_EQ(p.fs.RawAttributes(dir + u"\\during.jpg"), 0x20u);
}

TEST_F(MonitorTest, TheWatchFollowsTheMonth)
{
    struct Trigger {
        const char* what;
        std::uint32_t msg;  // 0: the timer comes due
        std::uintptr_t w;
    } const triggers[] = {
        {"the timer", 0, 0},
        {"the clock set", WM_TIMECHANGE_, 0},
        {"resume from sleep", WM_POWERBROADCAST_, PBT_APMRESUMEAUTOMATIC_},
        {"resume by the user", WM_POWERBROADCAST_, PBT_APMRESUMESUSPEND_},
    };
    // June exists from the start, so the watch can move straight to it; the next test covers a
    // month folder that is still missing.
    StartWith({u"2024-05", u"2024-06"});
    for (const Trigger& trigger : triggers) {
        SCOPED_TRACE(trigger.what);
        // Each trigger gets a fresh program, but the file system stays. Below, only the date goes
        // back to May; the file time keeps rising, so a round starts after the files of the one
        // before.
        Application.Reset();
        gMemIni.reset();
        p.clock.date = {2024, 5, 31};
        Later();
        Start();
        Press(F().btn_MonitorNewFiles);
        ASSERT_EQ(Watched(), U8(Month(u"2024-05")));

        p.clock.date = {2024, 6, 1};
        Later(60);
        const String early = Month(u"2024-06") + u"\\" + FromUtf8(trigger.what) + u" early.jpg";
        // June is not watched yet, so no report tells of this file. The move has to find it by
        // looking through the folder.
        p.fs.MakeFile(early, 0x21);
        if (trigger.msg)
            p.windows.PostMsg(F().Handle(), trigger.msg, trigger.w, 0);
        else
            p.windows.TimersDue();
        Pump();
        EXPECT_EQ(Watched(), U8(Month(u"2024-06")));
        EXPECT_EQ(p.fs.RawAttributes(early), 0x20u) << "made before the move, after the start";
        EXPECT_EQ(Tip(), "Quenbrook - 正在监视 wxid_a / 2024-06");
        EXPECT_EQ(U8(F().Caption()), "Quenbrook 1.0    [监视模式]");

        const String stale = Month(u"2024-05") + u"\\" + FromUtf8(trigger.what) + u" stale.jpg";
        p.fs.MakeFile(stale, 0x21);
        Pump();
        EXPECT_EQ(p.fs.RawAttributes(stale), 0x21u) << "last month's folder is no longer watched";
    }
    EXPECT_TRUE(Boxes().empty()) << LastBoxText();
}

TEST_F(MonitorTest, AtTheMonthsChangeTheNewFolderIsWaitedFor)
{
    StartWith({u"2024-05"});
    Press(F().btn_MonitorNewFiles);
    p.clock.date = {2024, 6, 1};
    Later(60);
    // Unlike a start by the user, a missing folder here brings no box: the watch falls back to the
    // parent folder.
    TimerDue();
    EXPECT_EQ(Watched(), U8(FileDir(u"wxid_a")));
    EXPECT_EQ(Tip(), "Quenbrook - 等待文件夹 wxid_a / 2024-06");
    EXPECT_TRUE(Monitoring());

    p.fs.MakeDir(Month(u"2024-06"));
    p.fs.MakeFile(Month(u"2024-06") + u"\\first.jpg", 0x21);
    Pump();
    EXPECT_EQ(p.fs.RawAttributes(Month(u"2024-06") + u"\\first.jpg"), 0x20u);
    EXPECT_EQ(Tip(), "Quenbrook - 正在监视 wxid_a / 2024-06");
    EXPECT_TRUE(Boxes().empty()) << LastBoxText();
}

// The watch belongs to the account it was started for; the account box is the batch's.
TEST_F(MonitorTest, PickingAnotherAccountLeavesTheWatchWhereItIs)
{
    StartWith({u"2024-05"});
    Press(F().btn_MonitorNewFiles);
    Pick(F().cbb_WxIDList, 1);
    ASSERT_EQ(U8(F().cbb_WxIDList.Text()), "wxid_b");
    // Makes the watch check its month again after the pick, when a look at the account box would
    // move it to wxid_b.
    TimerDue();
    p.fs.MakeFile(Month(u"2024-05") + u"\\a.jpg", 0x21);
    p.fs.MakeFile(Month(u"2024-05", u"wxid_b") + u"\\b.jpg", 0x21);
    Pump();
    EXPECT_EQ(p.fs.RawAttributes(Month(u"2024-05") + u"\\a.jpg"), 0x20u);
    EXPECT_EQ(p.fs.RawAttributes(Month(u"2024-05", u"wxid_b") + u"\\b.jpg"), 0x21u);
    EXPECT_EQ(Tip(), "Quenbrook - 正在监视 wxid_a / 2024-05");
}

TEST_F(MonitorTest, TheWatchEndsAtCloseAndAtTheEndOfTheSession)
{
    struct End {
        const char* what;
        bool close;
        std::uintptr_t sessionEnds;  // WM_ENDSESSION's wParam
        bool ended;
    } const ends[] = {
        {"close", true, 0, true},
        {"the session ends", false, 1, true},
        {"the end of the session called off", false, 0, false},
    };
    StartWith({u"2024-05"});
    for (const End& end : ends) {
        SCOPED_TRACE(end.what);
        Application.Reset();
        gMemIni.reset();
        Start();
        Press(F().btn_MonitorNewFiles);
        ASSERT_NE(Watched(), "");
        if (end.close) {
            Choose(F().mni_ExitApp);
        } else {
            // Windows asks first and then tells the outcome, so both messages are sent in that
            // order. The question alone must not end the watch: only a nonzero wParam in the
            // second does.
            p.windows.PostMsg(F().Handle(), WM_QUERYENDSESSION_, 0, 0);
            p.windows.PostMsg(F().Handle(), WM_ENDSESSION_, end.sessionEnds, 0);
            Pump();
        }
        EXPECT_EQ(Watched() == "", end.ended);
        EXPECT_EQ(TimerRuns(), !end.ended);
    }
}

// Messages of the old shell registration and the watch's own word, sent by anyone: the first is
// no message of the program's, the second carries nothing the program reads.
TEST_F(MonitorTest, MessagesTheWatchDidNotSendChangeNothing)
{
    StartWith({u"2024-05"});
    const String file = Month(u"2024-05") + u"\\there.jpg";
    // Read-only and in the month's folder, so that a message taken as a report about it would show
    // up as a write.
    p.fs.MakeFile(file, 0x21);
    for (bool monitoring : {false, true}) {
        SCOPED_TRACE(monitoring ? "monitoring" : "idle");
        if (monitoring) {
            // Puts the start of the watch after the file was made, so the file counts as there
            // before.
            Later();
            Press(F().btn_MonitorNewFiles);
        }
        p.fs.writes.clear();
        p.windows.PostMsg(F().Handle(), WM_USER_ + 10, 0x1234, 2);
        p.windows.PostMsg(F().Handle(), WM_WATCHCHANGES, 0x1234, 2);
        p.windows.PostMsg(F().Handle(), WM_WATCHCHANGES, ~std::uintptr_t(0), -1);
        Pump();
        EXPECT_TRUE(p.fs.writes.empty());
        EXPECT_EQ(p.fs.RawAttributes(file), 0x21u);
        EXPECT_EQ(Monitoring(), monitoring);
        EXPECT_TRUE(Boxes().empty()) << LastBoxText();
    }
}
