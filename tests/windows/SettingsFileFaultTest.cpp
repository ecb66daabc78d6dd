// A settings file that is read-only or locked, at start-up or only at the close: what is shown,
// what the close reports, and that neither the file nor the autorun entry changes.
#include "text/Encoding.h"
#include "settings/AutoRun.h"
#include "tests/windows/MemoryProgramFixture.h"

TEST_F(MemoryProgramTest, ASettingsFileThatIsReadOnlyOrLockedIsReportedAndLeftAsItWas)
{
    const Bytes utf8 = Utf8Bytes("[Main]\r\nHide=1\r\nAutoRun=1\r\n[Other]\r\nk=v\r\n");
    const Bytes ansi = TEncoding::ANSI()->GetBytes(u"[Main]\r\nHide=1\r\nAutoRun=1\r\n[Other]\r\nk=中\r\n");
    const std::string cannotCreate = U8(u"无法写入文件“" + ini + u"”\r\n");
    const std::string cannotOpen = U8(u"无法打开文件“" + ini + u"”\r\n");
    const std::string denied = cannotCreate + U8(kReasonAccessDenied) + ".";
    const std::string shared = U8(kReasonSharingViolation) + std::string(".");

    enum When { AtStart, AtClose };
    struct Case {
        const char* name;
        Bytes content;
        When when;
        bool readOnly;                   // else locked
        std::string startBox, closeBox;  // empty: none
    } const cases[] = {
        // Reading a read-only file is fine; writing it at close is not.
        {"read-only UTF-8 file from the start", utf8, AtStart, true, "", denied},
        // The conversion to UTF-8 cannot write it: start-up ends there, and so does a close.
        {"read-only ANSI file from the start", ansi, AtStart, true, denied, denied},
        {"locked file from the start", utf8, AtStart, false, cannotOpen + shared, cannotOpen + shared},
        {"read-only at close only", utf8, AtClose, true, "", denied},
        {"locked at close only", utf8, AtClose, false, "", cannotCreate + shared},
    };
    UseFileSavePath(base);
    AddAccount(u"wxid_a", {u"2024-05"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        p.tasks.tasks.clear();
        p.tasks.tasks[kAutoRunTaskName] = u"<Task/>";  // what an earlier run left
        p.fs.SetLocked(ini, false);
        p.fs.MakeFile(ini, 0x20, c.content);
        const auto spoil = [&] {
            if (c.readOnly)
                p.fs.MakeFile(ini, 0x21, c.content);
            else
                p.fs.SetLocked(ini, true);
        };
        if (c.when == AtStart)
            spoil();
        Start();

        EXPECT_EQ(Boxes().empty() ? "" : LastBoxText(), c.startBox);
        const bool startedFully = c.startBox.empty();
        EXPECT_EQ(Checked(chk_Hide), startedFully) << "the settings are loaded only when they can be had";
        EXPECT_EQ(Checked(chk_AutoRun), startedFully);
        if (c.when == AtClose)
            spoil();

        // The user's change, then a close that cannot save it: reported once, and the end.
        SetCheck(chk_System, true);
        Boxes().clear();
        ::SendMessageW(F().Handle(), WM_CLOSE, 0, 0);
        ASSERT_EQ(Boxes().size(), 1u) << "shown once";
        EXPECT_EQ(LastBoxText(), c.closeBox);
        EXPECT_TRUE(F().Closed());
        Pump();
        EXPECT_TRUE(quit) << "the program ends as asked";
        EXPECT_TRUE(p.fs.Content(ini) == c.content) << "the file is as it was";
        EXPECT_EQ(U8(p.tasks.tasks[kAutoRunTaskName]), "<Task/>")
            << "the user changed neither the account nor 开机自启动: the task stays";
    }
}

// A logon start whose settings file another program that starts with Windows holds open (a backup
// or sync tool): it reads again for a few seconds. A file freed meanwhile is read as any other.
// One held for good leaves the start to go on with the command line's account and the defaults:
// to the tray and watching, the error shown once after that, in a box that holds nothing back, and
// nothing that run does writes the file.
TEST_F(MemoryProgramTest, ALogonStartWithALockedSettingsFileStillWatches)
{
    const Bytes before = Utf8Bytes("[Main]\r\ncurWxID=wxid_b\r\nYearMonthOrd=2\r\nHide=1\r\nAutoRun=1\r\n; mine\r\n");
    const std::string locked = U8(u"无法打开文件“" + ini + u"”\r\n" + kReasonSharingViolation) + ".";
    UseFileSavePath(base);
    AddAccount(u"wxid_a", {u"2024-05"});
    AddAccount(u"wxid_b", {u"2024-05"});
    for (const bool freed : {true, false}) {
        SCOPED_TRACE(freed ? "freed while it reads again" : "held for good");
        p.fs.SetLocked(ini, false);
        p.fs.MakeFile(ini, 0x20, before);
        p.fs.SetLocked(ini, true);
        int reads = 0;
        p.fs.BeforeCall = [&](const char* call, const String& path) {
            if (path == ini && std::string(call) == "ReadAllBytes" && ++reads == 2 && freed)
                p.fs.SetLocked(ini, false);
        };
        Start({u"/AutoRun:wxid_b"});
        p.fs.BeforeCall = nullptr;
        EXPECT_TRUE(Boxes().empty()) << "no box during the start: " << LastBoxText();
        ::ShowWindow(F().Handle(), SW_SHOW);  // as the loop's first turn does
        Pump();

        EXPECT_GE(reads, 2) << "read again";
        EXPECT_TRUE(Monitoring()) << "watching";
        EXPECT_FALSE(::IsWindowVisible(F().Handle())) << "in the tray";
        EXPECT_TRUE(F().Tray().Visible());
        EXPECT_EQ(U8(Text(cbb_WxIDList)), "wxid_b") << "the command line's account";
        EXPECT_TRUE(Checked(chk_AutoRun));
        EXPECT_EQ(Checked(chk_Hide), false) << "the watch's boxes, whatever the file says";
        if (freed) {
            EXPECT_TRUE(Boxes().empty()) << LastBoxText();
        } else {
            ASSERT_EQ(Boxes().size(), 1u) << "shown once";
            EXPECT_EQ(LastBoxText(), locked);
            EXPECT_EQ(Boxes()[0].flags, static_cast<std::uint32_t>(MB_OK | MB_ICONERROR));
        }

        // The user's change, the session's end and the close: a run that could not read the file
        // never writes it; one that read it late writes the user's change over what it read.
        p.fs.SetLocked(ini, false);
        ClickTrayIcon();
        SetCheck(chk_System, true);
        ::SendMessageW(F().Handle(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
        ::SendMessageW(F().Handle(), WM_CLOSE, 0, 0);
        Pump();
        EXPECT_TRUE(quit);
        if (freed) {
            EXPECT_NE(IniText().find("YearMonthOrd=2\r\n"), std::string::npos) << IniText();
            EXPECT_NE(IniText().find("System=1\r\n"), std::string::npos) << IniText();
        } else {
            EXPECT_TRUE(p.fs.Content(ini) == before) << IniText();
        }
    }
}
