/*
 * Exercises how the program loads its ini file at start-up, applies it to the main form and writes
 * it back on saving, closing or the end of the session. A test plants accounts and ini bytes in
 * the in-memory platform p, calls Start(), then compares the form's controls, the message boxes
 * and the file's bytes. The settings store gMemIni and Application are globals that outlive a
 * start. Tests that start the program several times therefore reset both before they plant the
 * next file, and the order is reset, write, Start(), check.
 */
#include "platform/Encoding.h"
#include "tests/native/AppFixture.h"

class SettingsTest : public AppTest {
protected:
    // NoFileKeepsTheDesignedState checks that gIniFileName equals this path, so a file planted
    // here is the one the program reads.
    const String ini = u"C:\\Program Files\\Quenbrook\\Quenbrook.ini";

    // The order matters: wxid_first is what the list falls back to when a stored name matches
    // nothing. wxid_abc has two months for the tree test, and the last name carries a non-ASCII
    // letter for the case-matching test.
    void Accounts()
    {
        UseFileSavePath(base);
        AddAccount(u"wxid_first", {u"2024-01"});
        AddAccount(u"wxid_abc", {u"2024-02", u"2024-03"});
        AddAccount(u"zhangsan_Ä1");
    }
    // Stores the bytes as given with the archive attribute 0x20. No byte order mark is added, so a
    // test that wants one puts it into the text.
    void WriteIni(const std::string& utf8) { p.fs.MakeFile(ini, 0x20, FromUtf8Bytes(utf8)); }
    std::string IniBytes() { return BytesText(p.fs.Content(ini)); }
};

TEST_F(SettingsTest, NoFileKeepsTheDesignedState)
{
    Accounts();
    Start();
    EXPECT_EQ(U8(gIniFileName), U8(ini));
    EXPECT_EQ(U8(F().cbb_WxIDList.Text()), "wxid_first");
    EXPECT_TRUE(F().rb_CurMonth.Checked());
    EXPECT_TRUE(F().chk_ReadOnly.Checked());
    EXPECT_FALSE(F().chk_Archive.Checked() || F().chk_Hide.Checked() || F().chk_System.Checked() ||
                 F().chk_AutoRun.Checked());
    EXPECT_FALSE(p.fs.FileExists(ini)) << "nothing is written at start-up";
}

// YearMonthOrd is read as a number, hexadecimal included: "0x3" selects the same button as "3".
// Numbers outside the known modes, such as 7 and -1, and text such as "abc" end at the current
// month.
TEST_F(SettingsTest, MonthModeNumbers)
{
    struct Case {
        const char* value;
        // A pointer to member lets one loop look at a different radio button of the form in each
        // case.
        TRadioButton TfrmQuenbrook::*checked;
    } cases[] = {
        {"4", &TfrmQuenbrook::rb_LastYearMonth},    {"3", &TfrmQuenbrook::rb_CustomYearMonth},
        {"0x3", &TfrmQuenbrook::rb_CustomYearMonth}, {"2", &TfrmQuenbrook::rb_AllYearMonths},
        {"1", &TfrmQuenbrook::rb_AllMonthsOfCurYear}, {"7", &TfrmQuenbrook::rb_CurMonth},
        {"-1", &TfrmQuenbrook::rb_CurMonth},         {"abc", &TfrmQuenbrook::rb_CurMonth},
    };
    Accounts();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        Application.Reset();
        // Start() must open the file written below, so the store of the previous case is dropped
        // first.
        gMemIni.reset();
        WriteIni(std::string("[Main]\r\ncurWxID=wxid_abc\r\nYearMonthOrd=") + c.value + "\r\n");
        Start();
        EXPECT_TRUE((F().*c.checked).Checked());
        const bool custom = c.checked == &TfrmQuenbrook::rb_CustomYearMonth;
        EXPECT_EQ(F().tv_YearMonth.Visible(), custom);
        if (custom) {
            // wxid_abc has two months and the tree puts one node ahead of them, hence 3.
            EXPECT_EQ(F().tv_YearMonth.Count(), 3) << "filled for the restored account";
        }
    }
}

// Restoring the custom mode fills the month tree, which fails without an account. The error ends
// start-up at that step, so the check boxes and the command line, which come later, keep their
// untouched state.
TEST_F(SettingsTest, CustomModeWithoutAnAccountEndsStartUp)
{
    WriteIni("[Main]\r\nYearMonthOrd=3\r\nReadOnly=0\r\nHide=1\r\n");
    // The account named by /AutoRun does exist on disk, but FileSavePath leads to a folder without
    // a store, so the list stays empty.
    p.fs.MakeDir(root + u"\\wxid_a\\FileStorage\\File\\2024-05");
    p.fs.MakeDir(u"D:\\Nothing");
    UseFileSavePath(u"D:\\Nothing");
    Start({u"/AutoRun:wxid_a"});
    ASSERT_EQ(Boxes().size(), 1u);
    // The two backslashes in a row enclose the empty account name.
    EXPECT_EQ(LastBoxText(), "The specified path was not found\r\n[D:\\Nothing\\WeChat Files\\\\FileStorage\\File].");
    EXPECT_TRUE(F().tv_YearMonth.Visible());
    EXPECT_EQ(F().tv_YearMonth.Count(), 0);
    EXPECT_TRUE(F().chk_ReadOnly.Checked()) << "the check boxes were not applied";
    EXPECT_FALSE(F().chk_Hide.Checked());
    EXPECT_TRUE(p.windows.queue.empty()) << "the command line was not handled";
}

// A number other than 0 checks the box, and "$0" and "x0" are read as hexadecimal zero. Text that
// is no number, or nothing at all, leaves the default: ReadOnly on, Archive off. Section and key
// names match in either case.
TEST_F(SettingsTest, CheckBoxValues)
{
    struct Case {
        const char* line;
        // Both boxes are checked in each case, so the key missing from the line shows its default.
        bool readOnly, archive;
    } cases[] = {
        {"ReadOnly=0", false, false}, {"Archive=2", true, true},   {"Archive=-1", true, true},
        {"Archive=yes", true, false}, {"ReadOnly=$0", false, false}, {"ReadOnly=x0", false, false},
        {"ReadOnly=", true, false},   {"readonly=0", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        Application.Reset();
        gMemIni.reset();
        WriteIni(std::string("[MAIN]\r\n") + c.line + "\r\n");
        Start();
        EXPECT_EQ(F().chk_ReadOnly.Checked(), c.readOnly);
        EXPECT_EQ(F().chk_Archive.Checked(), c.archive);
    }
}

TEST_F(SettingsTest, StoredAccountIsMatchedWithoutAsciiCase)
{
    Accounts();
    struct Case {
        const char* stored;
        const char* selected;
    } cases[] = {
        {"WXID_ABC", "wxid_abc"},
        {"ZHANGSAN_Ä1", "zhangsan_Ä1"},
        {"zhangsan_ä1", "wxid_first"},  // differs in a non-ASCII letter: no match
        {"wxid_gone", "wxid_first"},
    };
    for (const auto& c : cases) {
        Application.Reset();
        gMemIni.reset();
        // The mark stands directly before the section header, which must still be recognised
        // behind those three bytes.
        WriteIni(std::string("\xEF\xBB\xBF[Main]\r\ncurWxID=") + c.stored + "\r\n");
        Start();
        EXPECT_EQ(U8(F().cbb_WxIDList.Text()), c.selected) << c.stored;
    }
}

TEST_F(SettingsTest, FilesInOtherEncodingsAreRewrittenAsUtf8)
{
    // The Chinese comment makes the code page 936 bytes invalid as UTF-8, which tells the
    // encodings apart. The last line has no line break, and the rewritten file must not gain one.
    const String text = u"[Main]\r\ncurWxID=wxid_abc\r\n; 中文注释\r\nYearMonthOrd=4";
    struct Case {
        const char* name;
        Bytes bytes;
        bool rewritten;
    } cases[] = {
        {"code page 936", TEncoding::ANSI()->GetBytes(text), true},
        {"UTF-16 LE", [&] { Bytes b{0xFF, 0xFE}; auto t = TEncoding::Unicode()->GetBytes(text); b.insert(b.end(), t.begin(), t.end()); return b; }(), true},
        {"UTF-16 BE", [&] { Bytes b{0xFE, 0xFF}; auto t = TEncoding::BigEndianUnicode()->GetBytes(text); b.insert(b.end(), t.begin(), t.end()); return b; }(), true},
        {"UTF-8 without mark", TEncoding::UTF8()->GetBytes(text), false},
    };
    Accounts();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Application.Reset();
        gMemIni.reset();
        p.fs.MakeFile(ini, 0x20, c.bytes);
        Start();
        // A rewritten file is the mark plus the same text; UTF-8 without a mark stays byte for
        // byte as it was.
        const std::string expected = c.rewritten ? "\xEF\xBB\xBF" + U8(text) : U8(text);
        EXPECT_EQ(IniBytes(), expected);
        EXPECT_EQ(U8(F().cbb_WxIDList.Text()), "wxid_abc");
        EXPECT_TRUE(F().rb_LastYearMonth.Checked());
        EXPECT_EQ(U8(F().mmo_tmp.Text()), "mmo_tmp") << "the conversion holds its text in no control";
    }
}

TEST_F(SettingsTest, LoneLineBreaksBecomeCrLfWhenRewritten)
{
    // The file mixes a lone CR, lone LFs and one CR LF, which must not be doubled. The Chinese
    // letter in the ANSI code page forces the rewrite, as plain ASCII would already pass for
    // UTF-8.
    p.fs.MakeFile(ini, 0x20, TEncoding::ANSI()->GetBytes(u"[Main]\rReadOnly=0\n;中\nHide=1\r\n"));
    Start();
    EXPECT_EQ(IniBytes(), "\xEF\xBB\xBF[Main]\r\nReadOnly=0\r\n;中\r\nHide=1\r\n");
    EXPECT_FALSE(F().chk_ReadOnly.Checked());
    EXPECT_TRUE(F().chk_Hide.Checked());
}

TEST_F(SettingsTest, FreshFileAfterSaving)
{
    Accounts();
    Start();
    F().rb_LastYearMonth.SetChecked(true);
    F().chk_Hide.SetChecked(true);
    F().SaveSettings();
    EXPECT_EQ(IniBytes(),
              "\xEF\xBB\xBF[Main]\r\nVer=1.0\r\ncurWxID=wxid_first\r\nYearMonthOrd=4\r\nReadOnly=1\r\nArchive=0\r\n"
              "Hide=1\r\nSystem=0\r\nAutoRun=0\r\n\r\n");
}

// Keys already in the file keep their place, so ReadOnly stays behind Extra while the missing keys
// are appended to [Main] in saving order. Sections and foreign keys are not sorted: b stays before
// a.
TEST_F(SettingsTest, HandEditedFileKeepsForeignKeysButLosesComments)
{
    WriteIni("; my notes\r\n\r\n[Other]\r\nb=2\r\na=1\r\n\r\n[Main]\r\n; old\r\nExtra=keep\r\nReadOnly=0\r\n\r\n[Last]\r\nz=9\r\n");
    Start();
    F().SaveSettings();
    EXPECT_EQ(IniBytes(),
              "\xEF\xBB\xBF[Other]\r\nb=2\r\na=1\r\n\r\n[Main]\r\nExtra=keep\r\nReadOnly=0\r\nVer=1.0\r\ncurWxID=\r\n"
              "YearMonthOrd=0\r\nArchive=0\r\nHide=0\r\nSystem=0\r\nAutoRun=0\r\n\r\n[Last]\r\nz=9\r\n\r\n");
}

TEST_F(SettingsTest, AnUnwritableFileIsReportedOnceAndTheProgramStillEnds)
{
    const std::string content = "[Main]\r\nReadOnly=1\r\n";
    const std::string denied = "无法写入文件“" + U8(ini) + "”\r\n" + U8(kReasonAccessDenied) + ".";
    const std::string shared = "无法写入文件“" + U8(ini) + "”\r\n" + U8(kReasonSharingViolation) + ".";
    enum Spoil { ReadOnly, FolderInItsPlace, Locked };
    struct Case {
        const char* name;
        Spoil spoil;
        bool fromTheTray;  // "退出程序", else the window's close box
        std::string box;
    } const cases[] = {
        {"read-only file", ReadOnly, false, denied},
        {"read-only file, 退出程序", ReadOnly, true, denied},
        {"a folder named like the file", FolderInItsPlace, false, denied},
        {"a folder named like the file, 退出程序", FolderInItsPlace, true, denied},
        {"locked file", Locked, false, shared},
        {"locked file, 退出程序", Locked, true, shared},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Application.Reset();
        gMemIni.reset();
        p.fs.Remove(ini);
        WriteIni(content);
        Start();
        switch (c.spoil) {
        case ReadOnly:
            // 0x21 is read-only plus archive. The spoiling follows Start(), so that loading
            // succeeds and only the save on closing can fail.
            p.fs.MakeFile(ini, 0x21, p.fs.Content(ini));
            break;
        case FolderInItsPlace:
            p.fs.Remove(ini);
            p.fs.MakeDir(ini);
            break;
        case Locked:
            p.fs.SetLocked(ini, true);
            break;
        }
        F().chk_ReadOnly.SetChecked(false);
        // Boxes from start-up must not count towards the single one expected below.
        Boxes().clear();
        if (c.fromTheTray)
            Choose(F().mni_ExitApp);
        else
            Application.Guard([&] { F().Close(); });

        ASSERT_EQ(Boxes().size(), 1u) << "shown once";
        EXPECT_EQ(LastBoxText(), c.box);
        EXPECT_TRUE(F().Closed());
        EXPECT_TRUE(Application.Terminated()) << "the program ends as asked";
        // The default passed is true, so false can only come from the stored value.
        EXPECT_FALSE(gMemIni->ReadBool(u"Main", u"ReadOnly", true)) << "the store keeps the new value";
        // Lifted in each case, so that no lock reaches the next round.
        p.fs.SetLocked(ini, false);
        if (c.spoil == FolderInItsPlace)
            EXPECT_TRUE(p.fs.DirectoryExists(ini)) << "the folder is as it was";
        else
            EXPECT_EQ(IniBytes(), content) << "the old file is intact";
    }
}

TEST_F(SettingsTest, LockedFileAtStartUpIsReportedAndSavingLaterRetries)
{
    WriteIni("[Main]\r\nHide=1\r\n[Other]\r\nk=v\r\n");
    p.fs.SetLocked(ini, true);
    Start();
    ASSERT_EQ(Boxes().size(), 1u);
    // rfind with position 0 is a prefix test; the reason that follows the file name is left open.
    EXPECT_EQ(LastBoxText().rfind("无法打开文件“" + U8(ini) + "”\r\n", 0), 0u) << LastBoxText();
    EXPECT_EQ(gMemIni, nullptr);
    p.fs.SetLocked(ini, false);
    F().chk_System.SetChecked(true);
    F().SaveSettings();
    // Opened late, the store still holds what the file had: nothing of it is lost.
    EXPECT_NE(IniBytes().find("[Other]\r\nk=v\r\n"), std::string::npos) << IniBytes();
    EXPECT_NE(IniBytes().find("System=1"), std::string::npos);
}

TEST_F(SettingsTest, EndOfSessionSavesAndAllowsTheEnd)
{
    Start();
    // 0x0011 is WM_QUERYENDSESSION, and a result of 1 lets Windows end the session.
    TMessage message{0x0011, 0, 0, 0};
    F().WndProc(message);
    EXPECT_EQ(message.Result, 1);
    EXPECT_TRUE(p.fs.FileExists(ini));
    EXPECT_FALSE(p.registry.KeyExists(RegistryRoot::LocalMachine, u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run"));
}
