/*
 * Checks the start at logon from both ends: the task definition that is written, and what the
 * program does when started with its argument. The XML tests parse the definition and split the
 * command line it gives, so quoting and escaping are judged by the account name that comes back.
 * The fixture tests run the program on the in-memory platform: accounts are laid out first, then
 * comes Start(), then the user's choices and the close. Table rows share that platform, so a task
 * lives on from row to row, while Application and gMemIni are reset before each start.
 */
#include "settings/AutoRun.h"

#include "settings/AutoRunTask.h"
#include "tests/native/AppFixture.h"
#include "tests/native/CommandLine.h"
#include "tests/native/TaskXml.h"

namespace {

const String kRun = u"\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
const String kExe = u"C:\\Program Files\\Quenbrook\\Quenbrook.exe";
const String kIni = u"C:\\Program Files\\Quenbrook\\Quenbrook.ini";

// The task engine's expansion of %name% in a task's arguments, with every name that could be a
// variable's taken as defined: whatever a '%' pair encloses is replaced unless it holds a quote.
String ExpandEveryVariable(const String& text)
{
    String out;
    std::size_t i = 0;
    while (i < text.size()) {
        // A '%' without a partner gives an empty name and is copied as it stands. So are "%%" and
        // a pair that encloses a quote. Example: 50%off% becomes 50<value of off>.
        const std::size_t close = text[i] == u'%' ? text.find(u'%', i + 1) : String::npos;
        const String name = close == String::npos ? String() : text.substr(i + 1, close - i - 1);
        if (close != String::npos && !name.empty() && name.find(u'"') == String::npos) {
            out += u"<value of " + name + u">";
            i = close + 1;
        } else {
            // Just one character is copied, so the closing '%' of a rejected pair may open the
            // next one: in %"%X% the first two characters stay and %X% is replaced.
            out += text[i++];
        }
    }
    return out;
}

// Folder names an account may have: blanks, quotes, backslashes before quotes, the characters
// XML and the command processor treat specially, characters beyond the BMP.
const char16_t* const kHardNames[] = {
    u"wxid_abc", u"abcdef ghi", u"abcdef  two  blanks", u"abcdef\"q", u"abcdef\\", u"abcdef\\\\ x\\",
    u"abcdef\\\"", u"wxid_a&b", u"wxid_<tag>", u"wxid_it's", u"wxid_50%off%", u"wxid_%PATH%",
    u"wxid_\\%OS%\\", u"wxid_%%", u"wxid_😀", u"abcdef 😀 & % ^ \" x", u"a:b",
};

}  // namespace

TEST(AutoRunTaskXml, ReadBackByAnXmlParserItStartsExactlyTheChosenAccount)
{
    struct Case {
        String user;
        String exe;
    } const owners[] = {
        {u"S-1-5-21-1004336348-1177238915-682003330-1001", kExe},
        {u"PC\\O'Brien & <Co>", u"D:\\Tools & Toys\\O'Neil 50%\\Quenbrook.exe"},
    };
    for (const Case& owner : owners) {
        for (const char16_t* name : kHardNames) {
            SCOPED_TRACE(U8(owner.exe) + " / " + U8(name));
            const TaskXml task(AutoRunTaskXml(owner.user, owner.exe, AutoRunArgument(name)));
            ASSERT_TRUE(task.Parsed());
            EXPECT_EQ(task.All("/t:Task/t:Triggers/*").size(), 1u);
            EXPECT_EQ(task.One("/t:Task/t:Triggers/t:LogonTrigger/t:UserId"), owner.user);
            EXPECT_EQ(task.One("/t:Task/t:Triggers/t:LogonTrigger/t:Enabled"), u"true");
            EXPECT_EQ(task.All("/t:Task/t:Principals/t:Principal").size(), 1u);
            EXPECT_EQ(task.One("/t:Task/t:Principals/t:Principal/t:UserId"), owner.user);
            EXPECT_EQ(task.One("/t:Task/t:Principals/t:Principal/t:LogonType"), u"InteractiveToken");
            EXPECT_EQ(task.One("/t:Task/t:Principals/t:Principal/t:RunLevel"), u"HighestAvailable");
            // Context names the principal the action runs as, so it has to match that principal's
            // id.
            EXPECT_EQ(task.One("/t:Task/t:Actions/@Context"), task.One("/t:Task/t:Principals/t:Principal/@id"));
            EXPECT_EQ(task.All("/t:Task/t:Actions/*").size(), 1u);
            EXPECT_EQ(task.One("/t:Task/t:Actions/t:Exec/t:Command"), owner.exe);

            // The engine puts the quoted command before the arguments; the program splits that line.
            const String arguments = task.One("/t:Task/t:Actions/t:Exec/t:Arguments");
            // Exactly two parts must come back: a name such as "abcdef ghi" would make three if
            // its blank were not quoted.
            const std::vector<String> expected{owner.exe, u"/AutoRun:" + String(name)};
            EXPECT_EQ(SplitCommandLine(u"\"" + owner.exe + u"\" " + arguments), expected) << U8(arguments);
            // Here the expansion runs before the split; an open %PATH% would come back as <value
            // of PATH> and differ from the name.
            EXPECT_EQ(SplitCommandLine(u"\"" + owner.exe + u"\" " + ExpandEveryVariable(arguments)), expected)
                << "no variable reference survives: " << U8(arguments);
        }
    }
    EXPECT_EQ(U8(AutoRunArgument(u"wxid_abc")), "/AutoRun:wxid_abc") << "plain names are written plainly";
}

TEST(AutoRunTaskXml, SettingsLetItRunAsLongAsTheUserIsLoggedOn)
{
    const TaskXml task(AutoRunTaskXml(u"S-1-5-21-1-2-3-1001", kExe, u"/AutoRun:wxid_abc"));
    ASSERT_TRUE(task.Parsed());
    // A duration of zero seconds means no time limit to the task engine.
    EXPECT_EQ(task.One("/t:Task/t:Settings/t:ExecutionTimeLimit"), u"PT0S");
    EXPECT_EQ(task.One("/t:Task/t:Settings/t:DisallowStartIfOnBatteries"), u"false");
    EXPECT_EQ(task.One("/t:Task/t:Settings/t:StopIfGoingOnBatteries"), u"false");
    EXPECT_EQ(task.One("/t:Task/t:Settings/t:MultipleInstancesPolicy"), u"IgnoreNew");
    EXPECT_EQ(task.One("/t:Task/t:Settings/t:Enabled"), u"true");
}

TEST(AutoRunTaskXml, EscapesWhatXmlWouldReadAsMarkupOrNormalise)
{
    // An XML parser turns a raw CR LF into a single LF, so line breaks and tabs are written as
    // character references. The path below, with all three in it, has to be read back unchanged.
    // The emoji needs no escape.
    EXPECT_EQ(U8(XmlEscape(u"a&b<c>d\"e'f\tg\r\nh😀")), "a&amp;b&lt;c&gt;d&quot;e&apos;f&#9;g&#13;&#10;h😀");
    const TaskXml task(AutoRunTaskXml(u"u", u"C:\\a\r\n\tb.exe", u"x"));
    EXPECT_EQ(U8(task.One("/t:Task/t:Actions/t:Exec/t:Command")), "C:\\a\r\n\tb.exe");
}

class AutoRunTest : public AppTest {
protected:
    std::optional<String> RunValue()
    {
        auto value = p.registry.Get(RegistryRoot::LocalMachine, kRun, u"Marlowen");
        return value ? std::optional<String>(value->text) : std::nullopt;
    }
    // The account the registered task starts the program with, "<none>" without a task.
    std::string TaskAccount()
    {
        // Builds the line the engine would start and splits it. "/AutoRun:" is nine characters
        // long, so substr(9) of /AutoRun:wxid_abc gives wxid_abc; an argument of another shape
        // gives "<bad>".
        const auto task = p.tasks.tasks.find(kAutoRunTaskName);
        if (task == p.tasks.tasks.end())
            return "<none>";
        const TaskXml xml(task->second);
        const auto args = SplitCommandLine(u"\"" + xml.One("/t:Task/t:Actions/t:Exec/t:Command") + u"\" " +
                                           xml.One("/t:Task/t:Actions/t:Exec/t:Arguments"));
        EXPECT_EQ(args.size(), 2u);
        EXPECT_EQ(args[0], kExe);
        return args.size() == 2 && args[1].rfind(u"/AutoRun:", 0) == 0 ? U8(args[1].substr(9)) : "<bad>";
    }
    void Accounts()
    {
        // Index 0 in the account list is wxid_first and index 1 is wxid_abc, which the rows of
        // CloseDecision rely on.
        UseFileSavePath(base);
        AddAccount(u"wxid_first");
        AddAccount(u"wxid_abc", {u"2024-05"});
    }
    void OldRunValue() { p.registry.PutString(RegistryRoot::LocalMachine, kRun, u"Marlowen", u"\"" + kExe + u"\" /AutoRun:wxid_abc"); }
};

// Each row is one close of a fresh run, after the rows before it.
TEST_F(AutoRunTest, CloseDecision)
{
    Accounts();
    // The order of the rows matters because the tasks are kept. Counted from 0 as in the trace,
    // row 4 leaves no task, so the failed registration in row 5 ends with none. Row 6 registers
    // wxid_abc, and the failed deletion in row 7 leaves it in place.
    struct Row {
        int account;  // -1: none selected
        bool box;
        bool oldRunValue;
        std::optional<std::string> failRegister, failDelete;
        std::string task;  // the account the task starts with afterwards
        // The deletion text ends in a digit and is shown with a full stop added; the registration
        // text ends in a bracket and is shown as it is.
        std::string errorBox;
    } const rows[] = {
        {-1, true, true, {}, {}, "<none>", ""},  // no account: removed (nothing to remove: silent)
        {1, true, true, {}, {}, "wxid_abc", ""},
        {0, true, false, {}, {}, "wxid_first", ""},  // replaced
        {0, false, true, {}, {}, "<none>", ""},
        {0, false, false, {}, {}, "<none>", ""},
        {1, true, true, "无法写入开机自启动任务“Quenbrook AutoRun”\r\n拒绝访问。 (0x80070005)", {}, "<none>",
         "无法写入开机自启动任务“Quenbrook AutoRun”\r\n拒绝访问。 (0x80070005)"},
        {1, true, false, {}, {}, "wxid_abc", ""},
        {1, false, false, {}, "无法删除开机自启动任务“Quenbrook AutoRun”\r\n系统错误 0x80070005", "wxid_abc",
         "无法删除开机自启动任务“Quenbrook AutoRun”\r\n系统错误 0x80070005."},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE("row " + std::to_string(n++));
        Application.Reset();
        gMemIni.reset();
        // With the old file gone, the AutoRun value found at the end of the row can only come from
        // this row's run.
        p.fs.Remove(kIni);
        Boxes().clear();
        if (row.oldRunValue)
            OldRunValue();
        // Both are set in each row, also to nullopt, so that a failure does not reach the next
        // row.
        p.tasks.failRegister = row.failRegister ? std::optional<String>(FromUtf8(*row.failRegister)) : std::nullopt;
        p.tasks.failDelete = row.failDelete ? std::optional<String>(FromUtf8(*row.failDelete)) : std::nullopt;
        Start();
        F().cbb_WxIDList.SetItemIndex(row.account);
        F().chk_AutoRun.SetChecked(row.box);
        Application.Guard([&] { F().Close(); });

        EXPECT_EQ(TaskAccount(), row.task);
        EXPECT_FALSE(RunValue()) << "the old Run value goes at every close";
        EXPECT_EQ(Boxes().size(), row.errorBox.empty() ? 0u : 1u);
        if (!row.errorBox.empty()) {
            EXPECT_EQ(LastBoxText(), row.errorBox);
            EXPECT_EQ(Boxes().back().flags, 0x10u);
        }
        EXPECT_TRUE(F().Closed()) << "the close goes on";
        EXPECT_NE(BytesText(p.fs.Content(kIni)).find(row.box ? "AutoRun=1" : "AutoRun=0"), std::string::npos)
            << "nothing lost: the settings are saved";
    }
}

TEST_F(AutoRunTest, ArgumentCases)
{
    struct Case {
        // Matching ignores case, yet the list shows the folder's own spelling. An argument in
        // second place is not looked at, and an unknown or empty account starts no monitoring: the
        // first account stays selected.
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
    // The account is all the text after the first colon; cutting at the last one would look for
    // "x".
    Start({u"/AutoRun:abcdef:x"});
    EXPECT_EQ(U8(F().cbb_WxIDList.Text()), "abcdef:x");
}

TEST_F(AutoRunTest, AutoRunStartEndsInTheTrayMonitoring)
{
    Accounts();
    Start({u"/AutoRun:wxid_abc"});
    // Start() only posts the request to minimise; the window goes to the tray when the loop
    // handles it.
    RunLoop();
    EXPECT_FALSE(F().Visible());
    EXPECT_EQ(F().WindowState(), TWindowState::wsMinimized);
    EXPECT_TRUE(F().TrayIcon.Visible());
    EXPECT_EQ(U8(F().Caption()), "Quenbrook 1.0    [监视模式]");
    EXPECT_TRUE(F().mni_StartStopMonitor.Enabled());
}
