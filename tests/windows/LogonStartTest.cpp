// The logon start over the in-memory services: a run the user never touches leaves the settings
// file and the task as they were, what the user changes in it is saved, and a start whose account
// no store lists yet waits in the notification area for it, quietly, and watches once it comes.
#include <dbt.h>

#include <algorithm>

#include "settings/AutoRun.h"
#include "tests/windows/MemoryProgramFixture.h"

namespace {

// What the user chose in an earlier run: another account and month mode, 存档, 开机自启动.
const std::string kEarlier = "[Main]\r\nVer=1.0\r\ncurWxID=wxid_beta2\r\nYearMonthOrd=2\r\nArchive=1\r\nAutoRun=1\r\n";
const String kTask = u"<Task>/AutoRun:wxid_alpha1</Task>";

}  // namespace

class LogonStartTest : public MemoryProgramTest {
protected:
    void Earlier()
    {
        p.fs.MakeFile(ini, 0x20, Utf8Bytes(kEarlier));
        p.tasks.tasks[kAutoRunTaskName] = kTask;
    }
    void StartAtLogon()
    {
        Start({u"/AutoRun:wxid_alpha1"});
        Pump();
    }
    std::string Task() { return p.tasks.tasks.count(kAutoRunTaskName) ? U8(p.tasks.tasks[kAutoRunTaskName]) : ""; }
    bool InTray() const { return !::IsWindowVisible(F().Handle()) && F().Tray().Visible(); }
    void EndSession()
    {
        ::SendMessageW(F().Handle(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
        ::SendMessageW(F().Handle(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    }
};

TEST_F(LogonStartTest, AnUntouchedRunLeavesTheFileAndTheTask)
{
    UseFileSavePath(base);
    AddAccount(u"wxid_alpha1", {u"2024-05"});
    AddAccount(u"wxid_beta2", {u"2024-05"});
    for (const bool byExit : {false, true}) {
        SCOPED_TRACE(byExit ? "退出程序" : "the session ends");
        Earlier();
        StartAtLogon();
        ASSERT_TRUE(Monitoring());
        ASSERT_TRUE(InTray());
        if (byExit)
            Choose(mni_ExitApp);
        else
            EndSession();
        EXPECT_EQ(IniText(), kEarlier) << "byte for byte";
        EXPECT_EQ(Task(), U8(kTask));
        EXPECT_TRUE(Boxes().empty()) << LastBoxText();
    }
}

// What the user changes in a logon run is saved as the user left it; what the watch set is not.
TEST_F(LogonStartTest, WhatTheUserChangesInItIsSavedAndNothingElse)
{
    UseFileSavePath(base);
    AddAccount(u"wxid_alpha1", {u"2024-05"});
    AddAccount(u"wxid_beta2", {u"2024-05"});
    struct Case {
        const char* name;
        std::function<void()> change;
        const char* keys;  // what the file then says of them
        bool taskKept;
    } const cases[] = {
        {"隐藏 ticked", [this] { Click(chk_Hide); },
         "curWxID=wxid_beta2 YearMonthOrd=2 Archive=1 Hide=1 AutoRun=1", true},
        // The account the logon start shows, picked by the user: now the user's, and the task's.
        {"wxid_alpha1 picked",
         [this] {
             const auto items = Items();
             PickEntry(static_cast<int>(std::find(items.begin(), items.end(), u"wxid_alpha1") - items.begin()));
         },
         "curWxID=wxid_alpha1 YearMonthOrd=2 Archive=1 Hide=0 AutoRun=1", false},
        {"最后一个年月 picked", [this] { Click(rb_LastYearMonth); },
         "curWxID=wxid_beta2 YearMonthOrd=4 Archive=1 Hide=0 AutoRun=1", true},
        {"开机自启动 unticked", [this] { Click(chk_AutoRun); },
         "curWxID=wxid_beta2 YearMonthOrd=2 Archive=1 Hide=0 AutoRun=0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Earlier();
        StartAtLogon();
        ClickTrayIcon();
        c.change();
        Choose(mni_ExitApp);
        const SettingsChoices saved = ReadSettingsChoices();
        const std::string keys = "curWxID=" + U8(saved.curWxID) + " YearMonthOrd=" + std::to_string(saved.YearMonthOrd) +
                                 " Archive=" + std::to_string(saved.Archive) + " Hide=" + std::to_string(saved.Hide) +
                                 " AutoRun=" + std::to_string(saved.AutoRun);
        EXPECT_EQ(keys, c.keys) << IniText();
        EXPECT_EQ(Task() == U8(kTask), c.taskKept) << Task();
        EXPECT_TRUE(Boxes().empty()) << LastBoxText();
    }
}

// FileSavePath on a drive mapped after logon, or an account folder still to come: the start goes
// to the tray, says nothing, shows the wait in the tip, and looks again on the report of the
// nearest folder there, on its timer and when a drive arrives; a file that came meanwhile is as
// new as one that comes after.
TEST_F(LogonStartTest, AStartWhoseStoreIsNotThereYetWaitsForIt)
{
    const String late = u"E:\\wx";
    const String month = late + u"\\WeChat Files\\wxid_alpha1\\FileStorage\\File\\2024-05";
    struct Case {
        const char* name;
        bool rootThere;  // else the whole drive comes later
        UINT lookAgain;  // WM_TIMER or WM_DEVICECHANGE; 0: the folder's report alone
    } const cases[] = {
        {"the account folder comes later, reported", true, 0},
        {"the drive arrives, announced", false, WM_DEVICECHANGE},
        {"the drive arrives, seen on the timer", false, WM_TIMER},
        {"the account folder comes later", true, WM_TIMER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        p.fs.Remove(late);
        UseFileSavePath(late);
        if (c.rootThere)
            p.fs.MakeDir(late + u"\\WeChat Files\\wxid_other\\FileStorage\\File");
        Earlier();
        StartAtLogon();

        EXPECT_TRUE(InTray());
        EXPECT_FALSE(Monitoring());
        EXPECT_EQ(U8(TrayTip()), "Quenbrook - 等待文件夹 wxid_alpha1 / 2024-05");
        EXPECT_TRUE(Boxes().empty()) << LastBoxText();
        Post(WM_TIMER, kLogonStoreTimer);
        EXPECT_FALSE(Monitoring()) << "still nothing to watch";

        p.clock.fileTime += 30 * 10'000'000ull;
        p.fs.MakeDir(month);
        p.fs.MakeFile(month + u"\\早到.jpg", 0x21);
        p.clock.fileTime += 10'000'000ull;
        // The system sends a drive's arrival (it cannot be posted: it carries a pointer).
        if (c.lookAgain == WM_TIMER)
            Post(WM_TIMER, kLogonStoreTimer);
        else if (c.lookAgain == WM_DEVICECHANGE)
            ::SendMessageW(F().Handle(), WM_DEVICECHANGE, DBT_DEVICEARRIVAL, 0);
        Pump();  // the watch's thread
        ASSERT_TRUE(Monitoring());
        EXPECT_EQ(U8(Text(cbb_WxIDList)), "wxid_alpha1");
        EXPECT_EQ(U8(TrayTip()), "Quenbrook - 正在监视 wxid_alpha1 / 2024-05");
        EXPECT_EQ(p.fs.RawAttributes(month + u"\\早到.jpg"), 0x20u) << "the file that came while it waited";
        p.fs.MakeFile(month + u"\\之后.jpg", 0x21);
        Pump();
        EXPECT_EQ(p.fs.RawAttributes(month + u"\\之后.jpg"), 0x20u);
        EXPECT_TRUE(InTray());

        EndSession();
        EXPECT_EQ(IniText(), kEarlier) << "the wait changed nothing the user chose";
        EXPECT_EQ(Task(), U8(kTask));
        EXPECT_TRUE(Boxes().empty()) << LastBoxText();
    }
}

// Closed while it still waits: nothing of the user's changes, the task stays.
TEST_F(LogonStartTest, ACloseWhileWaitingChangesNothing)
{
    UseFileSavePath(u"E:\\wx");
    Earlier();
    StartAtLogon();
    ASSERT_TRUE(InTray());
    Choose(mni_ExitApp);
    EXPECT_EQ(IniText(), kEarlier);
    EXPECT_EQ(Task(), U8(kTask));
    EXPECT_TRUE(Boxes().empty()) << LastBoxText();
}
