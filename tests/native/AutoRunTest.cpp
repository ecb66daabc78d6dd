#include "settings/AutoRun.h"
#include "tests/native/AppFixture.h"
#include "tests/native/CommandLine.h"

namespace {

const String kRun = u"\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

}  // namespace

class AutoRunTest : public AppTest {
protected:
    std::optional<String> RunValue()
    {
        auto value = p.registry.Get(RegistryRoot::LocalMachine, kRun, u"Marlowen");
        if (!value)
            return std::nullopt;
        EXPECT_EQ(value->type, RegistryType::String);
        return value->text;
    }
    void Accounts(bool currentMonth = true)
    {
        UseFileSavePath(base);
        AddAccount(u"wxid_first");
        AddAccount(u"wxid_abc", {currentMonth ? u"2024-05" : u"2024-04"});
    }
};

TEST_F(AutoRunTest, ValueForAPlainAccountIsTheQuotedPathAndTheArgument)
{
    Accounts();
    Start();
    F().cbb_WxIDList.SetItemIndex(1);
    F().chk_AutoRun.SetChecked(true);
    Application.Guard([&] { F().Close(); });
    ASSERT_TRUE(RunValue());
    EXPECT_EQ(U8(*RunValue()), "\"C:\\Program Files\\Quenbrook\\Quenbrook.exe\" /AutoRun:wxid_abc");
    EXPECT_TRUE(F().Closed());
    EXPECT_NE(BytesText(p.fs.Content(u"C:\\Program Files\\Quenbrook\\Quenbrook.ini")).find("AutoRun=1"), std::string::npos);
}

TEST_F(AutoRunTest, EveryAccountNameComesBackWhole)
{
    const char16_t* names[] = {u"wxid_abc", u"abcdef ghi", u"abcdef  two  blanks", u"abcdef\ttab",
                               u"abcdef&%^x", u"abcdef\\", u"abcdef\\\\ x\\", u"abcdef\"q", u"abcdef😀",
                               u"a:b"};
    for (const char16_t* name : names) {
        const String line = AutoRunCommandLine(u"C:\\Program Files\\Quenbrook\\Quenbrook.exe", name);
        const auto args = SplitCommandLine(line);
        ASSERT_EQ(args.size(), 2u) << U8(line);
        EXPECT_EQ(U8(args[0]), "C:\\Program Files\\Quenbrook\\Quenbrook.exe");
        EXPECT_EQ(U8(args[1]), U8(u"/AutoRun:" + String(name))) << U8(line);
    }
    EXPECT_EQ(U8(AutoRunCommandLine(u"C:\\Q.exe", u"wxid_abc")), "\"C:\\Q.exe\" /AutoRun:wxid_abc")
        << "plain names are written as before";
}

TEST_F(AutoRunTest, CloseDecision)
{
    Accounts();
    Start();
    struct Step {
        int account;  // -1: none selected
        bool box;
        std::optional<std::string> value;
    } steps[] = {
        {-1, true, std::nullopt},  // box checked, no account: deleted (nothing to delete: no error)
        {0, false, std::nullopt},
        {1, true, "\"C:\\Program Files\\Quenbrook\\Quenbrook.exe\" /AutoRun:wxid_abc"},
        {0, true, "\"C:\\Program Files\\Quenbrook\\Quenbrook.exe\" /AutoRun:wxid_first"},
        {-1, true, std::nullopt},
    };
    for (const auto& s : steps) {
        F().cbb_WxIDList.SetItemIndex(s.account);
        F().chk_AutoRun.SetChecked(s.box);
        Application.Guard([&] { ApplyAutoRunOnClose(); });
        const auto value = RunValue();
        EXPECT_EQ(value ? std::optional<std::string>(U8(*value)) : std::nullopt, s.value);
    }
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(AutoRunTest, RegistryFailuresAreReportedOnceAndTheProgramStillEnds)
{
    Accounts();
    struct Case {
        bool denyCreate, denySet;
        const char* text;
    } cases[] = {
        {true, false, "Failed to create key \\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run."},
        {false, true, "Failed to set data for 'Marlowen'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Application.Reset();
        gMemIni.reset();
        p.fs.Remove(u"C:\\Program Files\\Quenbrook\\Quenbrook.ini");
        p.registry.denyCreate = c.denyCreate;
        p.registry.denySet = c.denySet;
        Start();
        F().chk_AutoRun.SetChecked(true);
        Boxes().clear();
        Application.Guard([&] { F().Close(); });
        ASSERT_EQ(Boxes().size(), 1u) << "shown once";
        EXPECT_EQ(LastBoxText(), c.text);
        EXPECT_TRUE(F().Closed());
        EXPECT_TRUE(Application.Terminated()) << "the program ends as asked";
        EXPECT_FALSE(RunValue());
        EXPECT_NE(BytesText(p.fs.Content(u"C:\\Program Files\\Quenbrook\\Quenbrook.ini")).find("AutoRun=1"),
                  std::string::npos)
            << "the settings are still saved";
    }
}

TEST_F(AutoRunTest, ArgumentCases)
{
    struct Case {
        std::vector<String> args;
        const char* selected;
        bool monitoring;
        bool minimisePosted;
    } cases[] = {
        {{u"/AUTORUN:WXID_ABC"}, "wxid_abc", true, true},
        {{u"/autorun:wxid_abc"}, "wxid_abc", true, true},
        {{u"/AutoRun"}, "wxid_first", false, false},
        {{u"/AutoRun:"}, "wxid_first", false, false},
        {{u"/AutoRun:a:b"}, "wxid_first", false, false},
        {{u"x", u"/AutoRun:wxid_abc"}, "wxid_first", false, false},
        {{u"/AutoRun:wxid_missing"}, "wxid_first", false, false},
        {{}, "wxid_first", false, false},
    };
    Accounts();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "no argument" : U8(c.args[0]));
        Application.Reset();
        gMemIni.reset();
        p.windows.queue.clear();
        Start(c.args);
        EXPECT_EQ(U8(F().cbb_WxIDList.Text()), c.selected);
        EXPECT_EQ(F().btn_MonitorNewFiles.Caption() == u"停止监视新文件", c.monitoring);
        EXPECT_EQ(F().chk_AutoRun.Checked(), c.monitoring);
        EXPECT_EQ(p.windows.queue.size(), c.minimisePosted ? 1u : 0u);
        if (c.minimisePosted) {
            EXPECT_EQ(p.windows.queue[0].msg, 0x0112u);
            EXPECT_EQ(p.windows.queue[0].w, 0xF020u);
        }
    }
}

TEST_F(AutoRunTest, AccountNamedWithColonIsFoundWhole)
{
    UseFileSavePath(base);
    AddAccount(u"abcdef:x", {u"2024-05"});
    Start({u"/AutoRun:abcdef:x"});
    EXPECT_EQ(U8(F().cbb_WxIDList.Text()), "abcdef:x");
}

TEST_F(AutoRunTest, AutoRunStartEndsInTheTrayMonitoring)
{
    Accounts();
    Start({u"/AutoRun:wxid_abc"});
    RunLoop();
    EXPECT_FALSE(F().Visible());
    EXPECT_EQ(F().WindowState(), TWindowState::wsMinimized);
    EXPECT_TRUE(F().TrayIcon.Visible());
    EXPECT_EQ(U8(F().Caption()), "Quenbrook 1.0    [监视模式]");
    EXPECT_TRUE(F().mni_StartStopMonitor.Enabled());
}

TEST_F(AutoRunTest, MissingMonthFolderWarnsAndStillGoesToTheTray)
{
    Accounts(false);
    Start({u"/AutoRun:wxid_abc"});
    RunLoop();
    EXPECT_EQ(LastBoxText(), "该账号下不存在当月文件夹\r无法监视");
    EXPECT_FALSE(F().Visible());
    EXPECT_TRUE(F().TrayIcon.Visible());
    EXPECT_EQ(U8(F().Caption()), "Quenbrook 1.0");
    EXPECT_TRUE(F().chk_AutoRun.Checked());
}
