// The start-up sequence on the real windows: the version in the captions, the stored choices put
// back into the controls, an error that cuts the sequence short, and windows that cannot be made.
#include "text/Encoding.h"
#include "tests/windows/MemoryProgramFixture.h"
#include "ui/Program.h"

namespace {

const String kAppData = u"C:\\Users\\me\\AppData\\Roaming";
const String kConfigFile = kAppData + u"\\Tencent\\WeChat\\All Users\\config\\3ebffe94.ini";
const String kDocuments = u"C:\\Users\\me\\Documents";

}  // namespace

class StartupTest : public MemoryProgramTest {
protected:
    // The month-mode buttons checked now, by id.
    std::vector<int> CheckedModes() const
    {
        std::vector<int> checked;
        for (const MonthModeButton& button : kMonthModeButtons)
            if (Checked(button.id))
                checked.push_back(button.id);
        return checked;
    }
};

TEST_F(StartupTest, TheCaptionsCarryTheShortVersion)
{
    struct Case {
        std::optional<std::array<std::uint32_t, 2>> words;
        const char* version;
    } const cases[] = {
        {std::array<std::uint32_t, 2>{0x00010000, 0}, "1.0"},
        {std::array<std::uint32_t, 2>{0x0002000A, 0x00030004}, "2.10"},
        {std::nullopt, "1.0"},  // no version record
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        p.process.versions.clear();
        if (c.words)
            p.process.versions[p.process.exePath] = *c.words;
        Start();
        EXPECT_EQ(U8(Caption()), std::string("Quenbrook ") + c.version);
        EXPECT_EQ(U8(TextOf(about->Item(lbl_AppVer))), c.version);
    }
}

TEST_F(StartupTest, TheStoredMonthModeChecksItsButtonAndRunsItsHandler)
{
    UseFileSavePath(base);
    AddAccount(u"wxid_first", {u"2024-01"});
    AddAccount(u"wxid_abc", {u"2024-02", u"2024-03"});
    struct Case {
        const char* value;
        int checked;
    } const cases[] = {
        {"4", rb_LastYearMonth},  {"3", rb_CustomYearMonth},   {"0x3", rb_CustomYearMonth},
        {"2", rb_AllYearMonths},  {"1", rb_AllMonthsOfCurYear}, {"0", rb_CurMonth},
        {"7", rb_CurMonth},       {"-1", rb_CurMonth},          {"abc", rb_CurMonth},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        p.fs.MakeFile(ini, 0x20, Utf8Bytes(std::string("[Main]\r\ncurWxID=wxid_abc\r\nYearMonthOrd=") + c.value + "\r\n"));
        Start();
        Show();
        EXPECT_EQ(CheckedModes(), std::vector<int>{c.checked});
        const bool custom = c.checked == rb_CustomYearMonth;
        EXPECT_EQ(Visible(tv_YearMonth), custom);
        if (custom) {
            EXPECT_EQ(TreeTexts(), (std::vector<String>{u"File", u"2024-02", u"2024-03"}))
                << "filled for the restored account";
        }
        EXPECT_TRUE(Boxes().empty()) << LastBoxText();
    }
}

TEST_F(StartupTest, TheStoredAccountIsMatchedWithoutAsciiCase)
{
    UseFileSavePath(base);
    AddAccount(u"wxid_first");
    AddAccount(u"wxid_abc");
    AddAccount(u"zhangsan_Ä1");
    struct Case {
        const char* stored;
        const char* selected;
    } const cases[] = {
        {"WXID_ABC", "wxid_abc"},
        {"ZHANGSAN_Ä1", "zhangsan_Ä1"},
        {"zhangsan_ä1", "wxid_first"},  // differs in a letter beyond ASCII: no match
        {"wxid_gone", "wxid_first"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        p.fs.MakeFile(ini, 0x20, Utf8Bytes(std::string("\xEF\xBB\xBF[Main]\r\ncurWxID=") + c.stored + "\r\n"));
        Start();
        EXPECT_EQ(U8(Text(cbb_WxIDList)), c.selected);
    }
}

// A step that fails is reported, and each later step still runs: the accounts, the settings, the
// command line. A plain start shows the error as it comes; a logon start on its way to the tray,
// once the loop runs, so that no box holds it back. The About box is made all the same.
TEST_F(StartupTest, AStepThatFailsIsReportedAndTheLaterStepsStillRun)
{
    const String kNothing = u"D:\\Nothing";
    struct Case {
        const char* name;
        std::function<void()> fault;
        std::string box;
        bool treeShown;
    } const cases[] = {
        {"FileSavePath of another type",
         [&] {
             p.registry.Put(RegistryRoot::CurrentUser, u"Software\\Tencent\\WeChat", u"FileSavePath",
                            RegistryValue{RegistryType::DWord, u"", {1, 0, 0, 0}});
         },
         U8(u"注册表值“FileSavePath”的数据类型无效。"), false},  // its own full stop: no other
        {"WeChat's configuration file locked",
         [&] {
             p.registry.PutString(RegistryRoot::CurrentUser,
                                  u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", u"AppData",
                                  kAppData);
             p.fs.MakeFile(kConfigFile, 0x20, Utf8Bytes("D:\\Data\r\n"));
             p.fs.SetLocked(kConfigFile, true);
         },
         U8(u"无法打开文件“" + kConfigFile + u"”\r\n" + kReasonSharingViolation + u"."), false},
        // No account to restore the custom month mode for: its tree cannot be filled.
        {"the custom month mode without an account",
         [&] {
             p.fs.MakeDir(kNothing);
             UseFileSavePath(kNothing);
             p.fs.MakeFile(ini, 0x20, Utf8Bytes("[Main]\r\nYearMonthOrd=3\r\nReadOnly=0\r\nHide=1\r\n"));
         },
         U8(u"找不到指定的路径\r\n[" + kNothing + u"\\WeChat Files\\\\FileStorage\\File]."), true},
    };
    for (const bool logon : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (logon ? ", at logon" : ", by hand"));
            p.registry = MemoryRegistry();
            p.fs.Remove(kConfigFile);
            p.fs.MakeFile(ini, 0x20, Utf8Bytes("[Main]\r\nReadOnly=0\r\nHide=1\r\n"));
            AddAccount(u"wxid_a", {u"2024-05"});
            c.fault();
            Start(logon ? std::vector<String>{u"/AutoRun:wxid_a"} : std::vector<String>{});
            EXPECT_EQ(Boxes().size(), logon ? 0u : 1u) << "a plain start shows it as it comes";
            Show();

            ASSERT_EQ(Boxes().size(), 1u);
            EXPECT_EQ(LastBoxText(), c.box);
            EXPECT_EQ(U8(Boxes()[0].caption), "Quenbrook");
            EXPECT_EQ(Boxes()[0].flags, static_cast<std::uint32_t>(MB_OK | MB_ICONERROR));
            EXPECT_EQ(U8(Caption()), "Quenbrook 1.0");
            EXPECT_FALSE(Checked(chk_ReadOnly)) << "the settings' boxes were applied";
            EXPECT_TRUE(Checked(chk_Hide));
            // Shown in its window, which a logon start has sent to the tray.
            EXPECT_EQ((::GetWindowLongPtrW(Hwnd(tv_YearMonth), GWL_STYLE) & WS_VISIBLE) != 0, c.treeShown);
            EXPECT_EQ(F().Tree().Count(), 0);
            // No store lists wxid_a: the logon start waits for it in the tray.
            EXPECT_EQ(::IsWindowVisible(F().Handle()) != FALSE, !logon) << "the command line was handled";
            EXPECT_EQ(F().Tray().Visible(), logon);
            EXPECT_FALSE(Monitoring());
            EXPECT_TRUE(about && ::IsWindow(about->Handle())) << "start-up goes on with the About box";
        }
    }
}

// A "WeChat Files" discovery that raises still leaves WeChat 4's store known: start-up and "重新获取"
// list it.
TEST_F(StartupTest, AfterADiscoveryThatRaisedTheRefreshListsWeChat4sAccounts)
{
    p.shell.documents = kDocuments;
    p.fs.MakeDir(kDocuments + u"\\xwechat_files\\wxid_x4_0001\\msg\\file");
    p.registry.Put(RegistryRoot::CurrentUser, u"Software\\Tencent\\WeChat", u"FileSavePath",
                   RegistryValue{RegistryType::DWord, u"", {1, 0, 0, 0}});
    Start();
    EXPECT_EQ(LastBoxText(), U8(u"注册表值“FileSavePath”的数据类型无效。"));
    EXPECT_EQ(Listed(), std::vector<std::string>{"wxid_x4_0001"}) << "the accounts' step still ran";
    Click(btn_GetWxIDList);
    EXPECT_EQ(Listed(), std::vector<std::string>{"wxid_x4_0001"});
    EXPECT_EQ(ItemIndex(), 0);
}

namespace {

// Refuses to make the windows of one class, as a system out of resources would.
std::wstring gRefusedClass;

LRESULT CALLBACK RefuseCreation(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND) {
        const auto* create = reinterpret_cast<const CBT_CREATEWNDW*>(lParam);
        const LPCWSTR name = create->lpcs->lpszClass;
        if (!IS_INTRESOURCE(name) && gRefusedClass == name)
            return 1;
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

}  // namespace

// The program's run: an error while the windows are made is shown and ends the run, and both
// windows have ended when it returns, before the platform they use goes.
TEST_F(StartupTest, WindowsThatCannotBeMadeAreReportedAndEveryWindowEnds)
{
    UseFileSavePath(base);
    AddAccount(u"wxid_a", {u"2024-05"});
    struct Case {
        const wchar_t* refused;  // nullptr: every window is made
        int exitCode;
        bool box;
    } const cases[] = {
        {nullptr, 0, false},
        {L"TfrmQuenbrook", 1, true},
        // The About box is made when it is first asked for: a start does not need it.
        {L"TfrmAbout", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused ? U8(S(c.refused)) : "no failure");
        Stop();
        gRefusedClass = c.refused ? c.refused : L"";
        const HHOOK hook = ::SetWindowsHookExW(WH_CBT, RefuseCreation, nullptr, ::GetCurrentThreadId());
        ASSERT_NE(hook, nullptr);
        // A run that starts: the user closes the window once the loop turns.
        const LookFromInside closeWhenRunning([] {
            if (frmQuenbrook)
                ::PostMessageW(frmQuenbrook->Handle(), WM_CLOSE, 0, 0);
        });

        const int exitCode = RunProgram(u"Quenbrook");
        ::UnhookWindowsHookEx(hook);

        EXPECT_EQ(exitCode, c.exitCode);
        if (c.box) {
            ASSERT_EQ(Boxes().size(), 1u);
            EXPECT_EQ(LastBoxText().rfind(U8(u"无法创建程序的窗口")), 0u) << LastBoxText();
            EXPECT_EQ(U8(Boxes()[0].caption), "Quenbrook");
            EXPECT_EQ(Boxes()[0].flags, static_cast<std::uint32_t>(MB_OK | MB_ICONERROR));
        } else {
            EXPECT_TRUE(Boxes().empty()) << LastBoxText();
        }
        EXPECT_EQ(frmQuenbrook, nullptr);
        EXPECT_EQ(frmAbout, nullptr);
        // A window left behind would be read by the next run's message loop.
        frmQuenbrook = nullptr;
        frmAbout = nullptr;
    }
}

// The About box is made the first time it is asked for; one that cannot be made then is reported
// in the default error box, and the main window goes on as it was.
TEST_F(StartupTest, AnAboutBoxThatCannotBeMadeIsReportedWhenAskedFor)
{
    UseFileSavePath(base);
    AddAccount(u"wxid_a", {u"2024-05"});
    Stop();
    main = std::make_unique<TfrmQuenbrook>();  // as the program starts: no About box yet
    ASSERT_EQ(frmAbout, nullptr);
    ASSERT_TRUE(Boxes().empty()) << LastBoxText();

    gRefusedClass = L"TfrmAbout";
    const HHOOK hook = ::SetWindowsHookExW(WH_CBT, RefuseCreation, nullptr, ::GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    ::SendMessageW(main->Handle(), WM_COMMAND, MAKEWPARAM(lbl_About, STN_CLICKED),
                   reinterpret_cast<LPARAM>(Hwnd(lbl_About)));
    ::UnhookWindowsHookEx(hook);
    gRefusedClass.clear();

    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(LastBoxText().rfind(U8(u"无法创建程序的窗口")), 0u) << LastBoxText();
    EXPECT_EQ(U8(Boxes()[0].caption), "Quenbrook");
    EXPECT_EQ(frmAbout, nullptr) << "no half-made box is left to show next time";
    EXPECT_EQ(frmQuenbrook, main.get());
    EXPECT_TRUE(::IsWindowEnabled(main->Handle())) << "the main window is not left disabled";
    EXPECT_TRUE(Checked(rb_CurMonth)) << "the window's choices are as they were";
}
