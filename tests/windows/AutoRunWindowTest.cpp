// Autorun on the real windows: what the close writes for the box and the account shown, a start
// with "/AutoRun:" and an account, and account names that must come back whole through the task.
#include "text/Encoding.h"
#include "settings/AutoRun.h"
#include "tests/native/CommandLine.h"
#include "tests/windows/MemoryProgramFixture.h"

namespace {

const String kOldRunKey = u"\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

// The text of an element that occurs once in the task's XML, its references resolved. (The
// native tier reads the whole definition with a real XML parser.)
String ElementText(const String& xml, const String& name)
{
    const String open = u"<" + name + u">", close = u"</" + name + u">";
    const std::size_t from = xml.find(open);
    const std::size_t to = xml.find(close);
    if (from == String::npos || to == String::npos || to < from)
        return u"<missing>";
    const String raw = xml.substr(from + open.size(), to - from - open.size());
    const std::pair<const char16_t*, char16_t> named[] = {
        {u"amp;", u'&'}, {u"lt;", u'<'}, {u"gt;", u'>'}, {u"quot;", u'"'}, {u"apos;", u'\''}};
    String text;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != u'&') {
            text += raw[i];
            continue;
        }
        const std::size_t end = raw.find(u';', i);
        const String entity = raw.substr(i + 1, end - i);
        bool known = false;
        for (const auto& [reference, character] : named)
            if (entity == reference) {
                text += character;
                known = true;
            }
        if (!known && entity.size() > 2 && entity[0] == u'#')
            text += static_cast<char16_t>(std::stoi(ToUtf8(entity.substr(1, entity.size() - 2))));
        i = end;
    }
    return text;
}

}  // namespace

class AutoRunWindowTest : public MemoryProgramTest {
protected:
    // The command line the registered task starts, split as the program will split it.
    std::vector<String> TaskCommandLine()
    {
        const auto task = p.tasks.tasks.find(kAutoRunTaskName);
        if (task == p.tasks.tasks.end())
            return {};
        return SplitCommandLine(u"\"" + ElementText(task->second, u"Command") + u"\" " +
                                ElementText(task->second, u"Arguments"));
    }
    void Close() { ::SendMessageW(F().Handle(), WM_CLOSE, 0, 0); }
};

// The task follows 开机自启动 at once: at the click, and when another account is picked while it is
// ticked. A task that cannot be written or removed is reported at once and the box goes back to
// what the task is. The session's end and the close only save the settings, which say what the
// box says.
TEST_F(AutoRunWindowTest, TheTaskFollowsTheBoxAtOnce)
{
    const String cannotWrite = u"无法写入开机自启动任务“Quenbrook AutoRun”\r\n拒绝访问。 (0x80070005)";
    const String cannotDelete = u"无法删除开机自启动任务“Quenbrook AutoRun”\r\n系统错误 0x80070005";
    const String exe = p.process.exePath;
    using Line = std::vector<String>;
    UseFileSavePath(base);
    AddAccount(u"wxid_abc", {u"2024-05"});
    AddAccount(u"wxid_def", {u"2024-05"});
    p.registry.PutString(RegistryRoot::LocalMachine, kOldRunKey, u"Marlowen", u"\"" + exe + u"\" /AutoRun:wxid_old");
    Start();

    Click(chk_AutoRun);
    EXPECT_EQ(TaskCommandLine(), (Line{exe, u"/AutoRun:wxid_abc"})) << "written at the tick";
    EXPECT_FALSE(p.registry.Get(RegistryRoot::LocalMachine, kOldRunKey, u"Marlowen")) << "the old Run value goes";
    PickEntry(1);
    EXPECT_EQ(TaskCommandLine(), (Line{exe, u"/AutoRun:wxid_def"})) << "another account while ticked";
    Click(chk_AutoRun);
    EXPECT_EQ(TaskCommandLine(), Line{}) << "removed at the untick";
    PickEntry(0);
    EXPECT_EQ(TaskCommandLine(), Line{}) << "another account while clear: still none";
    EXPECT_TRUE(Boxes().empty()) << LastBoxText();

    struct Row {
        const char* what;
        std::optional<String> failRegister, failDelete;
        std::function<void()> act;
        bool ticked;  // afterwards
        Line task;
        std::string box;
    } const rows[] = {
        {"ticked, the task cannot be written", cannotWrite, {}, [this] { Click(chk_AutoRun); }, false, {},
         ToUtf8(cannotWrite)},
        {"ticked", {}, {}, [this] { Click(chk_AutoRun); }, true, {exe, u"/AutoRun:wxid_abc"}, ""},
        {"cleared, the task cannot be removed", {}, cannotDelete, [this] { Click(chk_AutoRun); }, true,
         {exe, u"/AutoRun:wxid_abc"}, ToUtf8(cannotDelete) + "."},
        {"another account, the task cannot be written: the task stays for the one before", cannotWrite, {},
         [this] { PickEntry(1); }, true, {exe, u"/AutoRun:wxid_abc"}, ToUtf8(cannotWrite)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Boxes().clear();
        p.tasks.failRegister = row.failRegister;
        p.tasks.failDelete = row.failDelete;
        row.act();
        EXPECT_EQ(Checked(chk_AutoRun), row.ticked);
        EXPECT_EQ(TaskCommandLine(), row.task);
        ASSERT_EQ(Boxes().size(), row.box.empty() ? 0u : 1u) << LastBoxText();
        if (!row.box.empty()) {
            EXPECT_EQ(LastBoxText(), row.box);
            EXPECT_EQ(Boxes()[0].flags, static_cast<std::uint32_t>(MB_OK | MB_ICONERROR));
        }
    }
    p.tasks.failRegister = p.tasks.failDelete = std::nullopt;

    // The session ends: the settings say what the box says, and the task is left as the box had it.
    for (const bool tick : {true, false}) {
        SCOPED_TRACE(tick ? "ticked, then the session's end" : "cleared, then the session's end");
        Start();
        SetCheck(chk_AutoRun, tick);
        const Line task = TaskCommandLine();
        EXPECT_EQ(task.empty(), !tick);
        ::SendMessageW(F().Handle(), WM_QUERYENDSESSION, 0, 0);
        ::SendMessageW(F().Handle(), WM_ENDSESSION, TRUE, 0);
        EXPECT_NE(IniText().find(tick ? "AutoRun=1" : "AutoRun=0"), std::string::npos) << IniText();
        EXPECT_EQ(TaskCommandLine(), task);
        Close();
        EXPECT_TRUE(F().Closed());
        EXPECT_EQ(TaskCommandLine(), task) << "the close does not touch the task";
        EXPECT_TRUE(Boxes().empty()) << LastBoxText();
    }
}

// Argument 1 "/AutoRun:" + a listed account selects it, checks 开机自启动, starts the watch and
// sends the window to the notification area; an account no store lists yet is waited for there;
// anything else is a plain start.
TEST_F(AutoRunWindowTest, TheAutoRunArgument)
{
    struct Case {
        std::vector<String> args;
        const char* selected;
        bool autorun;
        bool tray;
    } const cases[] = {
        {{u"/AutoRun:wxid_abc"}, "wxid_abc", true, true},
        {{u"/AUTORUN:WXID_ABC"}, "wxid_abc", true, true},
        {{u"/autorun:abcdef:x"}, "abcdef:x", true, true},  // a colon in the name: found whole
        {{u"/AutoRun"}, "wxid_first", false, false},
        {{u"/AutoRun:"}, "wxid_first", false, false},
        {{u"/AutoRun:a:b"}, "wxid_first", false, true},
        {{u"x", u"/AutoRun:wxid_abc"}, "wxid_first", false, false},
        {{u"/AutoRun:wxid_missing"}, "wxid_first", false, true},
        {{}, "wxid_first", false, false},
    };
    UseFileSavePath(base);
    AddAccount(u"wxid_first");
    AddAccount(u"wxid_abc", {u"2024-05"});
    AddAccount(u"abcdef:x", {u"2024-05"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "no argument" : U8(c.args.back()));
        Start(c.args);
        Show();
        EXPECT_EQ(U8(Text(cbb_WxIDList)), c.selected);
        EXPECT_EQ(Monitoring(), c.autorun);
        EXPECT_EQ(Checked(chk_AutoRun), c.autorun);
        EXPECT_EQ(U8(Caption()), c.autorun ? "Quenbrook 1.0    [监视模式]" : "Quenbrook 1.0");
        EXPECT_EQ(::IsWindowVisible(F().Handle()) == FALSE, c.tray) << "in the notification area";
        EXPECT_EQ(::IsIconic(F().Handle()) != FALSE, c.tray);
        EXPECT_EQ(F().Tray().Visible(), c.tray);
        EXPECT_EQ(MenuEnabled(F().TrayMenu(), mni_StartStopMonitor), c.autorun);
        EXPECT_TRUE(Boxes().empty()) << LastBoxText();
    }
}

// The task's command line gives back the exact name as the one argument after the program, and
// a start from it selects and watches that account.
TEST_F(AutoRunWindowTest, AccountNamesComeBackWholeThroughTheTask)
{
    const String names[] = {
        u"abcdef&calc", u"abcdef%PATH%", u"abcdef^^x", u"abcdef’s", u"abcdef”q”", u"abcdef«x»",
        u"abcdef two words", u"abcdef\u3000ideographic", u"abcdef\u00A0nbsp", u"abcdef😀", u"wxid_&%^ ’”«»😀",
        u"wxid_😀",
    };
    UseFileSavePath(base);
    for (const String& name : names)
        AddAccount(name, {u"2024-05"});
    Start();
    ASSERT_EQ(Items(), std::vector<String>(std::begin(names), std::end(names)));
    for (std::size_t i = 0; i < std::size(names); ++i) {
        const String& name = names[i];
        SCOPED_TRACE(U8(name));
        p.fs.Remove(ini);
        Start();
        PickEntry(static_cast<int>(i));
        ASSERT_EQ(Text(cbb_WxIDList), name);
        SetCheck(chk_AutoRun, true);
        Close();
        ASSERT_TRUE(F().Closed());

        const std::vector<String> args = TaskCommandLine();
        ASSERT_EQ(args.size(), 2u);
        EXPECT_EQ(args[0], p.process.exePath);
        EXPECT_EQ(args[1], u"/AutoRun:" + name);

        p.fs.Remove(ini);
        Start({args[1]});
        EXPECT_EQ(Text(cbb_WxIDList), name);
        EXPECT_EQ(p.watches.OpenFolders(), std::vector<String>{FileDir(name) + u"\\2024-05"});
        EXPECT_TRUE(Boxes().empty()) << LastBoxText();
    }
}

// A WeChat 4 account named in another case: the program uses the folder's own name for the task
// and the settings the user saves, and the next start selects it again.
TEST_F(AutoRunWindowTest, AWeChat4AccountIsSavedUnderItsFolderName)
{
    const String documents = u"C:\\Users\\me\\Documents";
    const String msgFile = documents + u"\\xwechat_files\\wxid_3fhkjy8fz0wc11_2b47\\msg\\file";
    p.shell.documents = documents;
    p.fs.MakeDir(msgFile + u"\\2024-05");
    UseFileSavePath(base);
    AddAccount(u"wxid_old", {u"2024-05"});
    Start({u"/AutoRun:WXID_3FHKJY8FZ0WC11_2B47"});
    EXPECT_EQ(U8(Text(cbb_WxIDList)), "wxid_3fhkjy8fz0wc11_2b47");
    EXPECT_EQ(p.watches.OpenFolders(), std::vector<String>{msgFile + u"\\2024-05"});
    EXPECT_TRUE(Boxes().empty()) << LastBoxText();

    // The user picks the account the start selected and ticks 开机自启动 again: both the user's now.
    PickEntry(ItemIndex());
    Click(chk_AutoRun);
    Click(chk_AutoRun);
    Close();
    EXPECT_EQ(TaskCommandLine(), (std::vector<String>{p.process.exePath, u"/AutoRun:wxid_3fhkjy8fz0wc11_2b47"}));
    EXPECT_NE(IniText().find("curWxID=wxid_3fhkjy8fz0wc11_2b47"), std::string::npos) << IniText();

    Start();
    EXPECT_EQ(U8(Text(cbb_WxIDList)), "wxid_3fhkjy8fz0wc11_2b47");
}
