/*
 * Drives the monitoring of newly received files through the main form, with windows, shell, clock
 * and files all in memory. StartWith lays out two accounts and starts the application; pressing
 * the button then registers the current month's folder with the shell. An event arrives as a
 * posted message, and its handler takes the read-only bit off the file. Notify posts an event
 * whatever is registered, which tests the handler's own checks, while ShellEvent first filters as
 * the shell would.
 */
#include "tests/native/AppFixture.h"

class MonitorTest : public AppTest {
protected:
    String Month(const char16_t* month) { return FileDir(u"wxid_a") + u"\\" + month; }

    // The save path and folders are in place before Start, so the application can find them. The
    // tests count on the platform's clock standing in May 2024, which makes 2024-05 the current
    // month.
    void StartWith(std::initializer_list<const char16_t*> months)
    {
        UseFileSavePath(base);
        AddAccount(u"wxid_a", months);
        AddAccount(u"wxid_b", {u"2024-05"});
        Start();
    }
    // The shell reports an event about a path, as it posts it to the main window.
    void Notify(const String& path, long event = 2)
    {
        // Posting only queues the message; the handler runs inside ProcessMessages, so its effects
        // can be checked as soon as Notify returns.
        p.windows.PostMsg(F().Handle(), WM_SHELLNOTIFY, p.shell.ItemPairFor(path), event);
        Application.ProcessMessages();
    }
    // What the shell itself would send: only items directly in a registered folder.
    void ShellEvent(const String& path, long event = 2)
    {
        for (const auto& registration : p.shell.registrations)
            if (registration.active && SameText(registration.folder, ExtractFileDir(path)))
                Notify(path, event);
    }
    // The button offers to stop only while monitoring is on, so its caption tells the state.
    bool Monitoring() { return F().btn_MonitorNewFiles.Caption() == u"停止监视新文件"; }
};

TEST_F(MonitorTest, StartAndStopStates)
{
    StartWith({u"2024-05"});
    TfrmQuenbrook& f = F();
    // The form is first put into the opposite of what monitoring sets, so that each change made by
    // the start can be seen.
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
    ASSERT_EQ(p.shell.registrations.size(), 1u);
    // The reference is used again after the stop, which marks the entry inactive and leaves it in
    // the list.
    const auto& registration = p.shell.registrations[0];
    EXPECT_EQ(U8(registration.folder), U8(Month(u"2024-05")));
    EXPECT_EQ(registration.window, f.Handle());
    EXPECT_EQ(registration.message, 0x040Au);
    EXPECT_EQ(f.NotifyHandle(), registration.id);

    f.chk_Hide.SetChecked(true);
    Press(f.btn_MonitorNewFiles);
    EXPECT_EQ(U8(f.btn_MonitorNewFiles.Caption()), "监视新接收的文件");
    EXPECT_EQ(U8(f.Caption()), "Quenbrook 1.0");
    EXPECT_FALSE(f.mni_StartStopMonitor.Enabled());
    EXPECT_FALSE(p.shell.registrations[0].active);
    EXPECT_EQ(f.NotifyHandle(), registration.id) << "the old ID stays in the field";
    EXPECT_TRUE(f.chk_Hide.Checked()) << "a stop leaves the boxes alone";
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(MonitorTest, NoCurrentMonthFolderWarnsAndChangesNothing)
{
    StartWith({u"2024-04"});
    // Neither this choice nor the Hide box is what a start would leave, so both show below that
    // the refused start touched nothing.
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
    EXPECT_TRUE(p.shell.registrations.empty());
}

TEST_F(MonitorTest, WhatHappensToEachNotifiedItem)
{
    StartWith({u"2024-05"});
    Press(F().btn_MonitorNewFiles);
    const String dir = Month(u"2024-05");
    p.fs.MakeDir(dir + u"\\sub");
    p.fs.MakeDir(Month(u"2024-04"));
    // A write takes away 0x1 and keeps the rest, except 0x8: 0x2029 becomes 0x2020. A file without
    // 0x1 is not written at all. The path must lie directly in the monitored folder, compared
    // without case, and the event must be 2. The "folder created" row also makes a read-only file,
    // so the event number alone keeps it from being written.
    struct Case {
        const char* what;
        String path;
        long event;
        std::uint32_t before;
        std::optional<std::uint32_t> written;  // none: nothing is written
    } cases[] = {
        {"read-only archive", dir + u"\\a.txt", 2, 0x21, 0x20},
        {"read-only hidden", dir + u"\\b.txt", 2, 0x3, 0x2},
        {"not indexed kept, 0x8 dropped", dir + u"\\c.txt", 2, 0x2029, 0x2020},
        {"not read-only", dir + u"\\d.txt", 2, 0x20, std::nullopt},
        {"drive letter in other case", u"d" + dir.substr(1) + u"\\e.txt", 2, 0x21, 0x20},
        {"in a sub-folder", dir + u"\\sub\\f.txt", 2, 0x21, std::nullopt},
        {"elsewhere", Month(u"2024-04") + u"\\g.txt", 2, 0x21, std::nullopt},
        {"rename", dir + u"\\h.txt", 1, 0x21, std::nullopt},
        {"delete", dir + u"\\i.txt", 4, 0x21, std::nullopt},
        {"attributes", dir + u"\\j.txt", 0x800, 0x21, std::nullopt},
        {"folder created", dir + u"\\k", 8, 0x21, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        p.fs.MakeFile(c.path, c.before);
        // Creating the file may not count as a write, so the list is emptied just before the
        // event.
        p.fs.writes.clear();
        Notify(c.path, c.event);
        if (c.written) {
            ASSERT_EQ(p.fs.writes.size(), 1u);
            EXPECT_EQ(p.fs.writes[0].second, *c.written);
        } else {
            EXPECT_TRUE(p.fs.writes.empty());
        }
    }
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(MonitorTest, FileGoneBeforeTheNotificationIsHandled)
{
    StartWith({u"2024-05"});
    Press(F().btn_MonitorNewFiles);
    const String gone = Month(u"2024-05") + u"\\gone.txt";
    // The file was never made, so the handler fails on it; the error is shown in a box and doesn't
    // end the monitoring.
    Notify(gone);
    EXPECT_EQ(LastBoxText(), U8(u"The specified file was not found\r\n[" + gone + u"]."));
    EXPECT_TRUE(Monitoring());
    p.fs.MakeFile(Month(u"2024-05") + u"\\next.txt", 0x21);
    Notify(Month(u"2024-05") + u"\\next.txt");
    EXPECT_EQ(p.fs.RawAttributes(Month(u"2024-05") + u"\\next.txt"), 0x20u) << "monitoring goes on";
}

TEST_F(MonitorTest, MonthRollsOverOrAccountChanges)
{
    StartWith({u"2024-05", u"2024-06"});
    Press(F().btn_MonitorNewFiles);
    // The registration still points at May. An event for the May file gets through but May is no
    // longer the current month, and an event for the June file is never sent, so both stay
    // read-only.
    p.clock.date = {2024, 6, 1};
    for (const char16_t* month : {u"2024-05", u"2024-06"}) {
        const String file = Month(month) + u"\\x.txt";
        p.fs.MakeFile(file, 0x21);
        ShellEvent(file);
        EXPECT_EQ(p.fs.RawAttributes(file), 0x21u) << U8(month);
    }
    p.clock.date = {2024, 5, 2};
    // Back in May, the folder registered is still wxid_a's, but the other account is now selected,
    // so the event that arrives is not acted on.
    F().cbb_WxIDList.SetItemIndex(1);
    const String file = Month(u"2024-05") + u"\\y.txt";
    p.fs.MakeFile(file, 0x21);
    ShellEvent(file);
    EXPECT_EQ(p.fs.RawAttributes(file), 0x21u);
}

TEST_F(MonitorTest, FailedRegistrationStillShowsMonitoring)
{
    StartWith({u"2024-05"});
    // Set before the press, because the registration is made while the click is handled.
    p.shell.failRegister = true;
    Press(F().btn_MonitorNewFiles);
    EXPECT_TRUE(Monitoring());
    EXPECT_EQ(F().NotifyHandle(), 0u);
}

TEST_F(MonitorTest, EmptyPathIsIgnored)
{
    StartWith({u"2024-05"});
    Press(F().btn_MonitorNewFiles);
    // Posted directly, since Notify would make a valid item pair. This number stands for no item,
    // so no path comes out of it and the handler does nothing.
    p.windows.PostMsg(F().Handle(), WM_SHELLNOTIFY, 0xDEAD, 2);
    Application.ProcessMessages();
    EXPECT_TRUE(Boxes().empty());
}
