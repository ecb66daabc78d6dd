// Boot autorun against the real machine-wide Run key: the value the program writes and deletes,
// and the command line in it split by the system's own rules, which must give back exactly the
// account that was chosen whatever characters its folder name holds.
#include "tests/windows/ProgramFixture.h"

#include <shellapi.h>

#include <algorithm>

namespace {

std::vector<String> SplitAsWindowsDoes(const String& commandLine)
{
    int count = 0;
    const UniqueArgv argv(::CommandLineToArgvW(W(commandLine).c_str(), &count));
    std::vector<String> arguments;
    for (int i = 0; argv && i < count; ++i)
        arguments.push_back(S(argv.Get()[i]));
    return arguments;
}

// Folder names an account may have: six qualifying characters, then anything a folder name may
// hold — blanks, the command processor's "&", "%" and "^", characters beyond the BMP.
const String kAccounts[] = {
    u"wxid_abc123", u"wxid_a b",     u"wxid_two  blanks", u"wxid_a&b",         u"wxid_50%off%",
    u"wxid_x^y^^",  u"wxid_😀",      u"abcdef 😀 & % ^",  u"wxid_%PATH% ^& x", u"wxid_ a",
};

}  // namespace

TEST_F(ProgramTest, RunValueGivesBackExactlyTheAccountWhenSplitByTheSystem)
{
    const String exe = Win32Process().ExePath();
    for (const String& account : kAccounts) {
        SCOPED_TRACE(U8(account));
        SetAutoRun(account, true);
        const auto stored = runValue.Now();
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->type, static_cast<DWORD>(REG_SZ));
        const String data = stored->Text();
        ASSERT_FALSE(data.empty());
        EXPECT_EQ(data.back(), u'\0') << "stored with its terminating zero";
        const String commandLine = data.substr(0, data.find(u'\0'));

        EXPECT_EQ(commandLine.substr(0, exe.size() + 3), u"\"" + exe + u"\" ");
        const std::vector<String> expected = {exe, u"/AutoRun:" + account};
        EXPECT_EQ(SplitAsWindowsDoes(commandLine), expected);
    }
}

TEST_F(ProgramTest, RunValueOfAPlainAccountIsTheQuotedPathAndTheArgument)
{
    SetAutoRun(u"wxid_abc123", true);
    const auto stored = runValue.Now();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(U8(stored->Text()), U8(u"\"" + Win32Process().ExePath() + u"\" /AutoRun:wxid_abc123" + u'\0'));
}

TEST_F(ProgramTest, RunValueIsReplacedAndDeleted)
{
    SetAutoRun(u"wxid_first", true);
    SetAutoRun(u"wxid_second", true);
    const auto stored = runValue.Now();
    ASSERT_TRUE(stored.has_value());
    const std::vector<String> split = SplitAsWindowsDoes(stored->Text().c_str());
    ASSERT_EQ(split.size(), 2u);
    EXPECT_EQ(U8(split[1]), "/AutoRun:wxid_second");

    SetAutoRun(u"wxid_second", false);
    EXPECT_FALSE(runValue.Now().has_value());
    SetAutoRun(u"wxid_second", false);  // nothing left to delete: no error
    EXPECT_FALSE(runValue.Now().has_value());
}

// The whole way: closing with autorun checked writes the value; a start with the arguments the
// system makes of it selects exactly that account (not the one named by its first word), starts
// the monitor and hides the window to the notification area.
TEST_F(ProgramTest, AStartFromTheRunValueSelectsExactlyTheChosenAccount)
{
    const String chosen = u"wxid_a b&c%d^e😀";
    AddAccount(u"wxid_a", {CurrentMonth().c_str()});
    AddAccount(chosen, {CurrentMonth().c_str()});
    Start();
    Show();
    const auto& items = F().cbb_WxIDList.Items();
    const auto at = std::find(items.begin(), items.end(), chosen);
    ASSERT_NE(at, items.end());
    PickEntry(F().cbb_WxIDList, static_cast<int>(at - items.begin()));
    ClickButton(F().chk_AutoRun);
    ASSERT_TRUE(F().chk_AutoRun.Checked());
    ::SendMessageW(Hwnd(F()), WM_CLOSE, 0, 0);
    ASSERT_TRUE(Application.Terminated());
    EXPECT_TRUE(dialogs.boxes.empty()) << Boxes();

    const auto stored = runValue.Now();
    ASSERT_TRUE(stored.has_value());
    std::vector<String> arguments = SplitAsWindowsDoes(stored->Text().c_str());
    ASSERT_EQ(arguments.size(), 2u);
    arguments.erase(arguments.begin());  // argument 0 is the module's own path

    // Start-up takes the settings first, which name the chosen account already; a cleared
    // setting shows that the argument alone selects it.
    iniFile.Write("");
    Start(arguments);
    EXPECT_EQ(U8(F().cbb_WxIDList.Text()), U8(chosen));
    EXPECT_TRUE(WindowChecked(F().chk_AutoRun));
    EXPECT_EQ(U8(TextOf(Hwnd(F()))), "Quenbrook 1.0    [监视模式]");
    EXPECT_NE(F().NotifyHandle(), 0u);
    EXPECT_TRUE(dialogs.boxes.empty()) << Boxes();

    // The loop's first turn: shown, then the posted minimise hides it.
    F().Show();
    Pump();
    EXPECT_FALSE(::IsWindowVisible(Hwnd(F())));
    EXPECT_TRUE(F().TrayIcon.Visible());
}
