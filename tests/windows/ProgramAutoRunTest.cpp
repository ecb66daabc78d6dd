// Boot autorun against the real Task Scheduler service through its COM API: the task the program
// registers and removes at a close, its command line run through the system's own expansion and
// splitting, the old Run value gone; and the notification-area icon that must appear however late
// the shell takes it.
#include "tests/windows/ProgramFixture.h"

#include <shellapi.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>

#include "text/ErrorTexts.h"
#include "text/Exception.h"
#include "platform/win32/Win32Security.h"
#include "platform/win32/Win32TaskScheduler.h"
#include "settings/AutoRunTask.h"
#include "tests/windows/AccessLists.h"

namespace {

std::string U8(const String& s) { return ToUtf8(s); }

std::vector<String> SplitAsWindowsDoes(const String& commandLine)
{
    int count = 0;
    const UniqueArgv argv(::CommandLineToArgvW(W(commandLine).c_str(), &count));
    std::vector<String> arguments;
    for (int i = 0; argv && i < count; ++i)
        arguments.push_back(S(argv.Get()[i]));
    return arguments;
}

String ExpandAsTheTaskEngineDoes(const String& text)
{
    const std::wstring wide = W(text);
    std::wstring expanded(::ExpandEnvironmentStringsW(wide.c_str(), nullptr, 0), L'\0');
    expanded.resize(::ExpandEnvironmentStringsW(wide.c_str(), &expanded[0], static_cast<DWORD>(expanded.size())));
    return S(expanded.c_str());
}

// Where the scheduler service keeps a task of the root folder.
String TaskFile(const String& name)
{
    wchar_t system[MAX_PATH];
    ::GetSystemDirectoryW(system, MAX_PATH);
    return S(system) + u"\\Tasks\\" + name;
}

bool TaskExists(const String& name)
{
    return ::GetFileAttributesW(W(TaskFile(name)).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The program's task, removed again when the test ends.
class TaskGone {
public:
    ~TaskGone()
    {
        try {
            Win32TaskScheduler().DeleteTask(kAutoRunTaskName);
        } catch (const Exception&) {
        }
    }
};

// Folder names an account may have: blanks, quotes, the characters of XML and of the command
// processor, variable references, characters beyond the BMP.
const String kAccounts[] = {
    u"wxid_abc123", u"wxid_a b", u"wxid_a\"b", u"wxid_a&b<c>", u"wxid_%PATH%", u"wxid_50%off%",
    u"wxid_\\%WINDIR%\\", u"wxid_😀", u"abcdef 😀 & % ^ \" x",
};

}  // namespace

TEST(Win32TaskSchedulerTest, ArgumentsComeBackWholeAfterTheSystemsExpansionAndSplitting)
{
    ASSERT_NE(::GetEnvironmentVariableW(L"PATH", nullptr, 0), 0u);
    ::SetEnvironmentVariableW(L"OFF", L"<expanded>");
    const String exe = u"C:\\Program Files\\Quenbrook\\Quenbrook.exe";
    for (const String& account : kAccounts) {
        SCOPED_TRACE(U8(account));
        const String line = u"\"" + exe + u"\" " + ExpandAsTheTaskEngineDoes(AutoRunArgument(account));
        const std::vector<String> expected{exe, u"/AutoRun:" + account};
        EXPECT_EQ(SplitAsWindowsDoes(line), expected) << U8(line);
    }
    ::SetEnvironmentVariableW(L"OFF", nullptr);
}

TEST(Win32TaskSchedulerTest, RegistersReplacesAndDeletesThroughTheService)
{
    const TaskGone cleanup;
    Win32TaskScheduler scheduler;
    const String user = scheduler.UserId();
    EXPECT_EQ(user.rfind(u"S-1-5-", 0), 0u) << U8(user);

    for (const String& account : kAccounts) {
        SCOPED_TRACE(U8(account));
        const String exe = Win32Process().ExePath();
        EXPECT_NO_THROW(scheduler.RegisterTask(kAutoRunTaskName, AutoRunTaskXml(user, exe, AutoRunArgument(account))));
        EXPECT_TRUE(TaskExists(kAutoRunTaskName)) << U8(TaskFile(kAutoRunTaskName));
    }
    scheduler.DeleteTask(kAutoRunTaskName);
    EXPECT_FALSE(TaskExists(kAutoRunTaskName));
    EXPECT_NO_THROW(scheduler.DeleteTask(kAutoRunTaskName)) << "a task that is not there is no error";

    try {
        scheduler.RegisterTask(kAutoRunTaskName, u"<Task");
        ADD_FAILURE() << "a definition that is no XML is refused";
    } catch (const EOleSysError& error) {
        EXPECT_EQ(error.Message().rfind(u"无法写入开机自启动任务“Quenbrook AutoRun”\r\n", 0), 0u)
            << U8(error.Message());
    }
    EXPECT_FALSE(TaskExists(kAutoRunTaskName));
}

// Until the entry initialises COM itself the service does it for each call, and leaves a thread
// that had COM already (in either apartment) with COM as it was.
TEST(Win32TaskSchedulerTest, WorksWhateverTheThreadsComState)
{
    const TaskGone cleanup;
    Win32TaskScheduler scheduler;
    const String xml = AutoRunTaskXml(scheduler.UserId(), Win32Process().ExePath(), AutoRunArgument(u"wxid_abc"));
    struct Case {
        const char* name;
        bool initialise;
        DWORD model;
    } const cases[] = {
        {"no COM on the thread", false, 0},
        {"single-threaded apartment", true, COINIT_APARTMENTTHREADED},
        {"multi-threaded apartment", true, COINIT_MULTITHREADED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.initialise) {
            ASSERT_EQ(::CoInitializeEx(nullptr, c.model), S_OK);
        }
        EXPECT_NO_THROW(scheduler.RegisterTask(kAutoRunTaskName, xml));
        EXPECT_TRUE(TaskExists(kAutoRunTaskName));
        EXPECT_NO_THROW(scheduler.DeleteTask(kAutoRunTaskName));
        EXPECT_FALSE(TaskExists(kAutoRunTaskName));
        if (c.initialise) {
            EXPECT_EQ(::CoInitializeEx(nullptr, c.model), S_FALSE) << "COM is still there, as the thread chose it";
            ::CoUninitialize();
            ::CoUninitialize();
        }
        EXPECT_EQ(::CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK) << "nothing left initialised";
        ::CoUninitialize();
    }
}

// The whole way: ticking 开机自启动 registers the task at once and deletes the old Run value; a start
// with the task's arguments selects exactly that account; unticking removes the task at once; the
// session's end and the close only save the settings, so the task always agrees with the box.
TEST_F(ProgramTest, TheTaskFollowsTheBoxAndTheSessionsEndOnlySavesTheSettings)
{
    const TaskGone cleanup;
    // The program in a folder only administrators may change, as the task asks.
    TestSecurity security;
    const String app = scratch.MakeDir(u"Quenbrook");
    process.exe = scratch.MakeFile(u"Quenbrook\\Quenbrook.exe");
    for (const String& path : {scratch.Path(), app, process.exe})
        ASSERT_EQ(security.AdministratorsOnly(path), "") << U8(path);
    security.AdministratorsOnlyAbove(scratch.Path());
    Services services = Platform();
    services.security = &security;
    SetPlatform(services);
    const String ini = scratch / u"Quenbrook\\Quenbrook.ini";
    const auto endSession = [this] {
        ::SendMessageW(F().Handle(), WM_QUERYENDSESSION, 0, 0);
        ::SendMessageW(F().Handle(), WM_ENDSESSION, TRUE, 0);
    };
    const auto saved = [&ini] {
        const Bytes bytes = Win32FileSystem().ReadAllBytes(ini);
        return std::string(bytes.begin(), bytes.end());
    };
    const String chosen = u"wxid_a b&c%d^e😀";
    AddAccount(u"wxid_a", {CurrentMonth().c_str()});
    AddAccount(chosen, {CurrentMonth().c_str()});
    runValue.PutText(REG_SZ, u"\"C:\\Old\\Quenbrook.exe\" /AutoRun:wxid_a");
    Start();
    Show();
    const auto& items = Items();
    const auto at = std::find(items.begin(), items.end(), chosen);
    ASSERT_NE(at, items.end());
    PickEntry(static_cast<int>(at - items.begin()));
    Click(chk_AutoRun);
    ASSERT_TRUE(Checked(chk_AutoRun));
    EXPECT_TRUE(TaskExists(kAutoRunTaskName)) << "registered at the tick";
    EXPECT_FALSE(runValue.Now().has_value()) << "the old Run value is gone";
    endSession();
    EXPECT_NE(saved().find("AutoRun=1"), std::string::npos) << saved();
    EXPECT_TRUE(TaskExists(kAutoRunTaskName)) << "the session's end leaves the task as the box has it";
    ::SendMessageW(F().Handle(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(Ended());
    EXPECT_TRUE(dialogs.boxes.empty()) << Boxes();
    EXPECT_TRUE(TaskExists(kAutoRunTaskName));

    // Wine reads no action back from a task, so the arguments are the ones the definition holds.
    std::vector<String> arguments = SplitAsWindowsDoes(u"\"x.exe\" " + AutoRunArgument(chosen));
    arguments.erase(arguments.begin());
    Start(arguments);
    EXPECT_EQ(U8(Text(cbb_WxIDList)), U8(chosen));
    EXPECT_TRUE(Checked(chk_AutoRun));
    EXPECT_EQ(U8(Caption()), "Quenbrook 1.0    [监视模式]");

    // A plain start: the box left alone leaves the task alone; cleared, the task goes at once, and
    // the session's end that follows saves AutoRun=0.
    for (const bool untick : {false, true}) {
        Start();
        Show();
        ASSERT_TRUE(Checked(chk_AutoRun));
        if (untick)
            Click(chk_AutoRun);
        EXPECT_EQ(TaskExists(kAutoRunTaskName), !untick);
        endSession();
        EXPECT_NE(saved().find(untick ? "AutoRun=0" : "AutoRun=1"), std::string::npos) << saved();
        ::SendMessageW(F().Handle(), WM_CLOSE, 0, 0);
        ASSERT_TRUE(Ended());
        EXPECT_TRUE(dialogs.boxes.empty()) << Boxes();
        EXPECT_EQ(TaskExists(kAutoRunTaskName), !untick);
    }
    Stop();
    for (const String& path : {scratch.Path(), app, process.exe})
        security.UserMayChange(path, UserSid());
}

namespace {

// The real shell, except that it refuses as many adds as the test says, as it does before the
// notification area exists; it remembers the icon's window.
class LateShell : public Win32Shell {
public:
    int refuseAdds = 0;
    int adds = 0;
    NotifyIconData last;

    bool NotifyIcon(NotifyIconAction action, const NotifyIconData& icon) override
    {
        last = icon;
        if (action == NotifyIconAction::Add) {
            ++adds;
            if (refuseAdds > 0) {
                --refuseAdds;
                return false;
            }
        }
        return Win32Shell::NotifyIcon(action, icon);
    }
    // Whether the shell has the icon: only an icon it has can be modified.
    bool HasIcon() { return Win32Shell::NotifyIcon(NotifyIconAction::Modify, last); }
    void DropIcon()
    {
        NOTIFYICONDATAW data{};
        data.cbSize = sizeof(data);
        data.hWnd = reinterpret_cast<HWND>(last.window);
        data.uID = last.id;
        ::Shell_NotifyIconW(NIM_DELETE, &data);
    }
};

}  // namespace

TEST_F(ProgramTest, TrayIconAppearsAfterARefusedAddAndAgainOnANewTaskbar)
{
    LateShell shell;
    Services services = Platform();
    services.shell = &shell;
    SetPlatform(services);
    shell.refuseAdds = 2;
    Start();
    Show();
    ::SendMessageW(F().Handle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(F().Tray().Visible());
    EXPECT_EQ(shell.adds, 1);
    EXPECT_FALSE(shell.HasIcon());

    // The retries come on a timer; the third add is taken.
    for (int waited = 0; waited < 5000 && shell.adds < 3; waited += 50) {
        ::Sleep(50);
        Pump();
    }
    EXPECT_EQ(shell.adds, 3);
    EXPECT_TRUE(shell.HasIcon());
    ::Sleep(1500);
    Pump();
    EXPECT_EQ(shell.adds, 3) << "no retry once the icon is there";

    // Explorer restarted: a new, empty notification area announces itself.
    const UINT taskbarCreated = ::RegisterWindowMessageW(L"TaskbarCreated");
    const HWND trayWindow = reinterpret_cast<HWND>(shell.last.window);
    shell.DropIcon();
    ::SendMessageW(trayWindow, taskbarCreated, 0, 0);
    EXPECT_EQ(shell.adds, 4);
    EXPECT_TRUE(shell.HasIcon());

    // Shown again: the icon goes, and a new taskbar does not bring it back.
    ::SendMessageW(reinterpret_cast<HWND>(shell.last.window), Win32TrayIcon::kCallbackMessage, 1, WM_LBUTTONUP);
    Pump();
    EXPECT_FALSE(F().Tray().Visible());
    EXPECT_FALSE(shell.HasIcon());
    ::SendMessageW(trayWindow, taskbarCreated, 0, 0);
    EXPECT_EQ(shell.adds, 4);
    EXPECT_FALSE(shell.HasIcon());
}

namespace {

// The real service, keeping the definition of each task it registers: Wine's service writes back
// neither the action nor the principal of a task.
class RecordingScheduler : public TaskSchedulerService {
public:
    std::map<String, String> registered;
    String UserId() override { return real_.UserId(); }
    void RegisterTask(const String& name, const String& xml) override
    {
        real_.RegisterTask(name, xml);
        registered[name] = xml;
    }
    void DeleteTask(const String& name) override
    {
        real_.DeleteTask(name);
        registered.erase(name);
    }
    // Wine's service reads no action back: the definition recorded says what it runs.
    std::optional<String> TaskCommand(const String& name) override
    {
        const std::optional<String> command = real_.TaskCommand(name);
        const auto kept = registered.find(name);
        if (!command || !command->empty() || kept == registered.end())
            return command;
        const std::size_t from = kept->second.find(u"<Command>"), to = kept->second.find(u"</Command>");
        return kept->second.substr(from + 9, to - from - 9);
    }

private:
    Win32TaskScheduler real_;
};

}  // namespace

// The exe in a folder only administrators may change gets its task at the tick; the same program
// run from the Desktop, or from protected folders under a folder of the user's own, gets none: the
// tick asks at once whether to install it (No here) and leaves the box clear. A task an earlier
// version left for the Desktop's exe goes at that exe's next start, which asks once; the task of
// the protected copy stays.
TEST_F(ProgramTest, NoLogonTaskForAnExeOthersCouldReplace)
{
    const TaskGone cleanup;
    const String user = UserSid();
    TestSecurity security;
    scratch.MakeDir(u"Program Files");
    scratch.MakeDir(u"Desktop");
    scratch.MakeDir(u"Tools");
    const String safeApp = scratch.MakeDir(u"Program Files\\Quenbrook");
    const String safeExe = scratch.MakeFile(u"Program Files\\Quenbrook\\Quenbrook.exe");
    const String desktopExe = scratch.MakeFile(u"Desktop\\Quenbrook.exe");
    const String toolsApp = scratch.MakeDir(u"Tools\\Quenbrook");
    const String toolsExe = scratch.MakeFile(u"Tools\\Quenbrook\\Quenbrook.exe");
    const std::vector<String> protectedPaths{scratch.Path(), scratch / u"Program Files", safeApp, safeExe, toolsApp,
                                             toolsExe};
    for (const String& path : protectedPaths)
        ASSERT_EQ(security.AdministratorsOnly(path), "") << U8(path);
    for (const String& path : {scratch / u"Desktop", desktopExe, scratch / u"Tools"})
        ASSERT_EQ(security.UserMayChange(path, user), "") << U8(path);
    security.AdministratorsOnlyAbove(scratch.Path());
    AddAccount(u"wxid_a", {CurrentMonth().c_str()});
    RecordingScheduler tasks;
    Services services = Platform();
    services.tasks = &tasks;
    services.security = &security;
    SetPlatform(services);

    process.exe = safeExe;
    Start();
    Show();
    Click(chk_AutoRun);
    EXPECT_TRUE(dialogs.boxes.empty()) << Boxes();
    ASSERT_TRUE(TaskExists(kAutoRunTaskName));
    const String definition = tasks.registered[kAutoRunTaskName];
    EXPECT_NE(definition.find(u"<Command>" + safeExe + u"</Command>"), String::npos) << U8(definition);
    EXPECT_NE(definition.find(u"<RunLevel>HighestAvailable</RunLevel>"), String::npos);
    ::SendMessageW(F().Handle(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(Ended());

    for (const String& exe : {desktopExe, toolsExe}) {
        SCOPED_TRACE(U8(exe));
        process.exe = exe;
        Start();
        Show();
        Click(chk_AutoRun);
        ASSERT_EQ(dialogs.boxes.size(), 1u) << Boxes();
        EXPECT_NE(dialogs.boxes[0].text.find(u"当前文件夹“" + ExtractFileDir(exe) + u"”不是这样的文件夹"), String::npos)
            << U8(dialogs.boxes[0].text);
        EXPECT_EQ(dialogs.boxes[0].flags, static_cast<std::uint32_t>(MB_YESNO | MB_ICONQUESTION));
        EXPECT_FALSE(Checked(chk_AutoRun)) << "the box shows no autorun";
        EXPECT_NE(tasks.registered[kAutoRunTaskName].find(u"<Command>" + safeExe + u"</Command>"), String::npos)
            << "the protected copy's task stays";
        ::SendMessageW(F().Handle(), WM_CLOSE, 0, 0);
        ASSERT_TRUE(Ended());
    }

    // What an earlier version left: the Desktop's exe ticked, and its task. Its next plain start
    // removes the task; one that runs the protected copy is that copy's and stays.
    for (const bool ours : {false, true}) {
        SCOPED_TRACE(ours ? "the task runs the Desktop's exe" : "the task runs the protected copy");
        tasks.RegisterTask(kAutoRunTaskName, AutoRunTaskXml(tasks.UserId(), ours ? desktopExe : safeExe,
                                                            AutoRunArgument(u"wxid_a")));
        scratch.MakeFile(u"Desktop\\Quenbrook.ini", "\xEF\xBB\xBF[Main]\r\nAutoRun=1\r\n");
        process.exe = desktopExe;
        Start();
        Show();
        EXPECT_EQ(Checked(chk_AutoRun), !ours);
        EXPECT_EQ(TaskExists(kAutoRunTaskName), !ours);
        ASSERT_EQ(dialogs.boxes.size(), ours ? 1u : 0u) << Boxes();
        if (ours) {
            EXPECT_EQ(dialogs.boxes[0].flags, static_cast<std::uint32_t>(MB_YESNO | MB_ICONQUESTION));
        }
        ::SendMessageW(F().Handle(), WM_CLOSE, 0, 0);
        ASSERT_TRUE(Ended());
    }
    Stop();
    for (const String& path : protectedPaths)
        security.UserMayChange(path, user);
}

namespace {

// The real shell, with the Start menu's folder for every user in the test's scratch folder.
class ScratchStartMenu : public Win32Shell {
public:
    String folder;
    std::optional<String> CommonProgramsFolder() override { return folder; }
};

// The running program's file renamed away and another file put at its path, as any program of the
// user's can do; put back when the test ends.
class RenamedAway {
public:
    explicit RenamedAway(const String& exe) : exe_(W(exe)), moved_(W(exe) + L".moved")
    {
        moved = ::MoveFileW(exe_.c_str(), moved_.c_str()) != FALSE;
    }
    ~RenamedAway()
    {
        if (moved) {
            ::DeleteFileW(exe_.c_str());
            ::MoveFileW(moved_.c_str(), exe_.c_str());
        }
    }
    bool moved = false;

private:
    std::wstring exe_, moved_;
};

}  // namespace

// The tick in a program run from the Desktop, answered Yes, on the real system with the test's
// program-files and Start-menu folders: a copy the user could still replace (all Wine gives) is
// refused after the copy; where the folder is protected, the running program (this test program)
// is installed byte for byte with its settings, its task naming the copy and its shortcut. Renamed
// away after the start, with another file at its path, the program is still what is copied (on
// Windows, which names the image where it is now), or the install is refused and says why (Wine
// names it by its old path, and the file there is not the running program): never the other file.
TEST_F(ProgramTest, TheTickInstallsTheRunningProgramAndNeverAFilePutInItsPlace)
{
    const TaskGone cleanup;
    const String user = UserSid();
    TestSecurity security;
    security.programFiles = scratch.MakeDir(u"Program Files");
    security.AdministratorsOnlyAbove(security.programFiles);
    security.AssumeAdministratorsOnly(security.programFiles);
    const String installed = security.programFiles + u"\\Quenbrook";
    const String installedExe = installed + u"\\Quenbrook.exe";
    ScratchStartMenu startMenu;
    startMenu.folder = scratch.MakeDir(u"Start Menu");
    RecordingScheduler tasks;
    scratch.MakeDir(u"Desktop");
    process.exe = scratch.MakeFile(u"Desktop\\Quenbrook.exe");
    ASSERT_EQ(security.UserMayChange(scratch / u"Desktop", user), "");
    Services services = Platform();
    services.tasks = &tasks;
    services.security = &security;
    services.shell = &startMenu;
    SetPlatform(services);
    AddAccount(u"wxid_a", {CurrentMonth().c_str()});
    const String running = Win32Process().ExePath();
    const Bytes program = Win32FileSystem().ReadAllBytes(running);
    const auto has = [](const String& path) { return ::GetFileAttributesW(W(path).c_str()) != INVALID_FILE_ATTRIBUTES; };
    const auto tickYes = [&] {
        ::DeleteFileW(W(scratch / u"Desktop\\Quenbrook.ini").c_str());
        Start();
        Show();
        dialogs.answers = {IDYES};
        Click(chk_AutoRun);
    };

    // The copy's folder as Wine leaves it: the user's own.
    tickYes();
    ASSERT_EQ(dialogs.boxes.size(), 2u) << Boxes();
    EXPECT_EQ(dialogs.boxes[1].text.rfind(u"没有设置开机自启动：Quenbrook 已复制到“" + installed + u"”", 0), 0u) << Boxes();
    EXPECT_TRUE(Win32FileSystem().ReadAllBytes(installedExe) == program) << "the copy was made";
    EXPECT_FALSE(Checked(chk_AutoRun));
    EXPECT_FALSE(TaskExists(kAutoRunTaskName));
    EXPECT_FALSE(has(installed + u"\\Quenbrook.ini"));
    EXPECT_FALSE(has(startMenu.folder + u"\\Quenbrook.lnk"));
    Stop();

    // Protected as Windows protects what is made in Program Files: installed.
    security.AssumeAdministratorsOnly(installed);
    security.AssumeAdministratorsOnly(installedExe);
    ::DeleteFileW(W(installedExe).c_str());
    tickYes();
    ASSERT_EQ(dialogs.boxes.size(), 2u) << Boxes();
    EXPECT_EQ(dialogs.boxes[1].flags, static_cast<std::uint32_t>(MB_ICONINFORMATION)) << Boxes();
    EXPECT_TRUE(Win32FileSystem().ReadAllBytes(installedExe) == program) << "the running program's bytes";
    EXPECT_TRUE(Checked(chk_AutoRun));
    ASSERT_TRUE(TaskExists(kAutoRunTaskName));
    EXPECT_NE(tasks.registered[kAutoRunTaskName].find(u"<Command>" + installedExe + u"</Command>"), String::npos)
        << U8(tasks.registered[kAutoRunTaskName]);
    const Bytes ini = Win32FileSystem().ReadAllBytes(installed + u"\\Quenbrook.ini");
    const std::string settings(ini.begin(), ini.end());
    EXPECT_NE(settings.find("AutoRun=1"), std::string::npos) << settings;
    EXPECT_NE(settings.find("curWxID=wxid_a"), std::string::npos) << settings;
    EXPECT_TRUE(has(startMenu.folder + u"\\Quenbrook.lnk"));
    Stop();

    // The running program renamed away, another file at its path.
    ::DeleteFileW(W(installedExe).c_str());
    {
        const RenamedAway away(running);
        ASSERT_TRUE(away.moved) << "Windows and Wine let a running program be renamed";
        const std::string planted = "MZ another program";
        Win32FileSystem().WriteAllBytes(running, Bytes(planted.begin(), planted.end()));
        tickYes();
    }
    ASSERT_EQ(dialogs.boxes.size(), 2u) << Boxes();
    if (has(installedExe)) {
        EXPECT_TRUE(Win32FileSystem().ReadAllBytes(installedExe) == program) << "the running program, not the other file";
    } else {
        EXPECT_EQ(U8(dialogs.boxes[1].text), U8(RunningProgramMovedText(running))) << Boxes();
        EXPECT_FALSE(Checked(chk_AutoRun));
    }
    Stop();
    ASSERT_EQ(security.UserMayChange(scratch / u"Desktop", user), "");
}
