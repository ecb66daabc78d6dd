// A settings file that is read-only or locked, at start-up or only at the close: what is shown,
// what the close reports, and that neither the file nor the autorun entry changes.
#include "platform/Encoding.h"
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
