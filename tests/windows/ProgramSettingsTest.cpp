// The settings file on disk beside the test executable: found by the executable's own path,
// converted to UTF-8 at start-up from the encodings Windows users leave behind, read into the
// real controls, and written when the real window is closed.
#include "tests/windows/ProgramFixture.h"

namespace {

const std::string kUtf8Mark = "\xEF\xBB\xBF";

std::string Utf16(const String& text, bool bigEndian)
{
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

// A hand-edited file: keys of "Main" in an order of their own, a comment, another section.
const String kHandEdited = u"[Main]\r\nVer=1.0\r\ncurWxID=wxid_账号\r\nYearMonthOrd=4\r\nReadOnly=0\r\nHide=1\r\n"
                           u"; 注释：用记事本改过\r\n[其他]\r\n键=值\r\n";

// What closing writes for it once the user changed something: the file's keys in the file's order, the missing ones after them,
// the other section kept, the comment gone.
const String kHandEditedSaved = u"[Main]\r\nVer=1.0\r\ncurWxID=wxid_账号\r\nYearMonthOrd=4\r\nReadOnly=0\r\nHide=1\r\n"
                                u"Archive=0\r\nSystem=0\r\nAutoRun=0\r\n\r\n[其他]\r\n键=值\r\n\r\n";

class ProgramSettingsTest : public ProgramTest {
protected:
    void SetUp() override
    {
        AddAccount(u"wxid_first");
        AddAccount(u"wxid_账号");
    }

    // The hand-edited file's choices, in the windows.
    void ExpectHandEditedChoicesShown()
    {
        EXPECT_EQ(U8(Text(cbb_WxIDList)), U8(u"wxid_账号"));
        ASSERT_GE(ItemIndex(), 0);
        EXPECT_EQ(U8(Items()[static_cast<std::size_t>(ItemIndex())]), U8(u"wxid_账号"));
        EXPECT_TRUE(Checked(rb_LastYearMonth));
        EXPECT_FALSE(Checked(rb_CurMonth));
        EXPECT_FALSE(Checked(chk_ReadOnly));
        EXPECT_TRUE(Checked(chk_Hide));
    }

    void CloseWindow() { ::SendMessageW(F().Handle(), WM_CLOSE, 0, 0); }
};

}  // namespace

TEST_F(ProgramSettingsTest, TheFileIsTheExecutablesPathWithIni)
{
    Start();
    const String exe = Win32Process().ExePath();
    ASSERT_EQ(AsciiLowerCase(exe.substr(exe.size() - 4)), u".exe");
    EXPECT_EQ(U8(gIniFileName), U8(exe.substr(0, exe.size() - 4) + u".ini"));
    EXPECT_FALSE(iniFile.Content().has_value()) << "an absent file is not created at start-up";
    ASSERT_NE(gMemIni, nullptr);
}

TEST_F(ProgramSettingsTest, OtherEncodingsAreRewrittenAsUtf8WithTheirTextKept)
{
    if (::GetACP() != 936)
        GTEST_SKIP() << "the users' code page 936 is needed (run with LC_ALL=zh_CN.UTF-8 under Wine)";
    // Code page 936 has no place for the emoji; UTF-16 carries it as a surrogate pair.
    const String withEmoji = kHandEdited + u"[表情]\r\n笑=😀\r\n";
    struct Case {
        const char* what;
        std::string bytes;
        String text;
    } const cases[] = {
        {"code page 936", CodePage936(kHandEdited), kHandEdited},
        {"UTF-16 little-endian with its mark", Utf16(withEmoji, false), withEmoji},
        {"UTF-16 big-endian with its mark", Utf16(withEmoji, true), withEmoji},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        iniFile.Write(c.bytes);
        Start();
        const std::string now = iniFile.Content().value_or("<no file>");
        ASSERT_EQ(now.substr(0, 3), kUtf8Mark);
        EXPECT_EQ(U8(FromUtf8(now.substr(3))), U8(c.text));
        EXPECT_EQ(U8(Text(mmo_tmp)), "mmo_tmp") << "the conversion holds its text in no control";
        ExpectHandEditedChoicesShown();
        EXPECT_TRUE(dialogs.boxes.empty()) << Boxes();
    }
}

// A run in which the user changed nothing leaves the file byte for byte; one in which a box was
// ticked and unticked again writes the same choices in the program's own form.
TEST_F(ProgramSettingsTest, Utf8WithoutItsMarkIsLeftByteForByteUntilTheUserChangesSomething)
{
    const std::string bytes = ToUtf8(kHandEdited);
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "系统 ticked and unticked" : "nothing changed");
        iniFile.Write(bytes);
        Start();
        EXPECT_EQ(iniFile.Content().value_or("<no file>"), bytes);
        ExpectHandEditedChoicesShown();
        if (changed) {
            Click(chk_System);
            Click(chk_System);
        }

        CloseWindow();
        EXPECT_TRUE(Ended());
        EXPECT_EQ(iniFile.Content().value_or("<no file>"), changed ? kUtf8Mark + ToUtf8(kHandEditedSaved) : bytes);
        EXPECT_TRUE(dialogs.boxes.empty()) << Boxes();
    }
}

TEST_F(ProgramSettingsTest, ClosingTheWindowWritesWhatTheControlsShow)
{
    Start();
    Show();
    ASSERT_EQ(U8(Text(cbb_WxIDList)), "wxid_first");
    PickEntry(1);
    Click(rb_AllYearMonths);
    Click(chk_Archive);
    Click(chk_System);
    Click(chk_ReadOnly);

    CloseWindow();
    EXPECT_TRUE(Ended());
    EXPECT_EQ(iniFile.Content().value_or("<no file>"),
              kUtf8Mark + ToUtf8(u"[Main]\r\nVer=1.0\r\ncurWxID=wxid_账号\r\nYearMonthOrd=2\r\nReadOnly=0\r\n"
                                 u"Archive=1\r\nHide=0\r\nSystem=1\r\nAutoRun=0\r\n\r\n"));
    EXPECT_TRUE(dialogs.boxes.empty()) << Boxes();

    // The next start shows them again.
    Start();
    EXPECT_EQ(U8(Text(cbb_WxIDList)), U8(u"wxid_账号"));
    EXPECT_TRUE(Checked(rb_AllYearMonths));
    EXPECT_TRUE(Checked(chk_Archive));
    EXPECT_TRUE(Checked(chk_System));
    EXPECT_FALSE(Checked(chk_ReadOnly));
}

TEST_F(ProgramSettingsTest, AnUnwritableSettingsFileIsReportedOnceAndTheProgramStillEnds)
{
    const String ini = SettingsFileNameFor(Win32Process().ExePath());
    const std::string bytes = kUtf8Mark + ToUtf8(kHandEdited);
    enum Spoil { ReadOnlyFile, FolderInItsPlace };
    struct Case {
        const char* name;
        Spoil spoil;
        bool fromTheTray;  // "退出程序", else the window's close box
    } const cases[] = {
        {"read-only file", ReadOnlyFile, false},
        {"read-only file, 退出程序", ReadOnlyFile, true},
        {"a folder named like the file", FolderInItsPlace, false},
        {"a folder named like the file, 退出程序", FolderInItsPlace, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        iniFile.Write(bytes);
        Start();
        Show();
        if (c.spoil == ReadOnlyFile) {
            ::SetFileAttributesW(W(ini).c_str(), FILE_ATTRIBUTE_READONLY);
        } else {
            ::DeleteFileW(W(ini).c_str());
            ASSERT_TRUE(::CreateDirectoryW(W(ini).c_str(), nullptr));
        }
        Click(chk_System);

        if (c.fromTheTray)
            Choose(mni_ExitApp);
        else
            CloseWindow();
        ASSERT_EQ(dialogs.boxes.size(), 1u) << Boxes();
        const String expectedStart = u"无法写入文件“" + ini + u"”\r\n";
        EXPECT_EQ(U8(dialogs.boxes[0].text.substr(0, expectedStart.size())), U8(expectedStart));
        EXPECT_EQ(dialogs.boxes[0].flags, 0x10u);
        EXPECT_TRUE(Ended()) << "the program ends as asked";
        EXPECT_TRUE(F().Closed());
        if (c.spoil == ReadOnlyFile) {
            EXPECT_EQ(iniFile.Content().value_or("<no file>"), bytes);
            ::SetFileAttributesW(W(ini).c_str(), FILE_ATTRIBUTE_NORMAL);
        } else {
            EXPECT_NE(::GetFileAttributesW(W(ini).c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u) << "the folder is as it was";
            ::RemoveDirectoryW(W(ini).c_str());
        }
        Stop();
    }
}

// The start-up cannot read the settings file (another program holds it open); the close that
// follows keeps the file's choices and the Run value the user's earlier run left, and changes only
// what the user changed.
TEST_F(ProgramSettingsTest, ACloseAfterAStartUpCutShortKeepsWhatTheUserDidNotChoose)
{
    const String ini = SettingsFileNameFor(Win32Process().ExePath());
    const String command = u"\"" + Win32Process().ExePath() + u"\" /AutoRun:wxid_账号";
    const std::string before = ToUtf8(u"[Main]\r\ncurWxID=wxid_账号\r\nArchive=1\r\nAutoRun=1\r\n; 注释\r\n");
    struct Case {
        const char* name;
        bool checkHide;
        std::string after;
    } const cases[] = {
        {"nothing changed", false, before},
        {"隐藏 checked", true,
         kUtf8Mark + ToUtf8(u"[Main]\r\ncurWxID=wxid_账号\r\nArchive=1\r\nAutoRun=1\r\nVer=1.0\r\nYearMonthOrd=0\r\n"
                            u"ReadOnly=1\r\nHide=1\r\nSystem=0\r\n\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        iniFile.Write(before);
        runValue.PutText(REG_SZ, command);
        {
            const UniqueFileHandle held(
                ::CreateFileW(W(ini).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
            ASSERT_TRUE(held);
            Start();
        }
        Show();
        ASSERT_EQ(dialogs.boxes.size(), 1u) << Boxes();
        EXPECT_EQ(U8(dialogs.boxes[0].text).rfind(U8(u"无法打开文件“" + ini + u"”")), 0u) << Boxes();
        EXPECT_FALSE(Checked(chk_Archive)) << "the defaults";
        dialogs.boxes.clear();
        if (c.checkHide)
            Click(chk_Hide);

        CloseWindow();
        EXPECT_TRUE(dialogs.boxes.empty()) << Boxes();
        EXPECT_TRUE(Ended());
        EXPECT_EQ(iniFile.Content().value_or("<no file>"), c.after);
        const auto run = runValue.Now();
        ASSERT_TRUE(run) << "the autorun entry was removed";
        String text = run->Text();
        if (!text.empty() && text.back() == u'\0')
            text.pop_back();  // the stored terminator
        EXPECT_EQ(U8(text), U8(command)) << "the autorun entry is as it was";
        Stop();
    }
}
