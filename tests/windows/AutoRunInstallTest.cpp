// 开机自启动 ticked in a program run from a folder others could change: the question at once, and
// what Yes, No and each failing step leave behind, on the real windows over the in-memory system.
#include "text/Encoding.h"
#include "settings/AutoRun.h"
#include "settings/AutoRunTask.h"
#include "tests/windows/MemoryProgramFixture.h"

namespace {

const String kDownloads = u"C:\\Users\\li\\Downloads";
const String kInstalled = u"C:\\Program Files\\Quenbrook";
const String kQuestion =
    u"开机自启动会在每次登录时以管理员权限运行 Quenbrook，所以它的程序文件必须放在只有管理员才能更改的文件夹中。\r\n"
    u"当前文件夹“C:\\Users\\li\\Downloads”不是这样的文件夹：其他程序不用管理员权限就能替换其中的 Quenbrook.exe。\r\n\r\n"
    u"是否把 Quenbrook 安装到“C:\\Program Files\\Quenbrook”，并在登录时启动那里的副本？";

}  // namespace

class AutoRunInstallTest : public MemoryProgramTest {
protected:
    const String exe = kDownloads + u"\\Quenbrook.exe";
    const String installedExe = kInstalled + u"\\Quenbrook.exe";
    const String installedIni = kInstalled + u"\\Quenbrook.ini";
    const String shortcut = *p.shell.commonPrograms + u"\\Quenbrook.lnk";
    const Bytes image{'M', 'Z', 'r', 'u', 'n', 's'};

    AutoRunInstallTest()
    {
        // The program as a new user runs it: unpacked in Downloads, nothing installed yet.
        p.fs.Remove(kInstalled);
        p.process.exePath = exe;
        p.process.versions[exe] = {0x00010000, 0x00000000};
        p.fs.MakeFile(exe, 0x20, Bytes{'o', 'n', ' ', 'd', 'i', 's', 'k'});
        p.process.image = image;
        UseFileSavePath(base);
        AddAccount(u"wxid_abc", {u"2024-05"});
        AddAccount(u"wxid_def", {u"2024-05"});
    }

    std::string TaskCommand() { return p.tasks.tasks.count(kAutoRunTaskName) ? U8(*p.tasks.TaskCommand(kAutoRunTaskName)) : "<none>"; }
    std::string Text(const String& path)
    {
        const Bytes bytes = p.fs.Content(path);
        return std::string(bytes.begin(), bytes.end());
    }
    void Close() { ::SendMessageW(F().Handle(), WM_CLOSE, 0, 0); }
    // Nothing of an install: no folder, no task, no shortcut.
    void ExpectNothingInstalled()
    {
        EXPECT_FALSE(p.fs.DirectoryExists(kInstalled));
        EXPECT_EQ(TaskCommand(), "<none>");
        EXPECT_TRUE(p.shell.shortcuts.empty());
    }
};

// Yes: the running program's bytes in "%ProgramFiles%\Quenbrook", its settings with the choices of
// the moment, the task for it and the account, the Start menu's shortcut, and one box that says so.
TEST_F(AutoRunInstallTest, YesInstallsTheRunningProgramWithItsTaskChoicesAndShortcut)
{
    Start();
    PickEntry(1);
    Click(chk_Hide);
    p.dialogs.answers = {IDYES};
    Click(chk_AutoRun);

    ASSERT_EQ(Boxes().size(), 2u) << LastBoxText();
    EXPECT_EQ(U8(Boxes()[0].text), U8(kQuestion));
    EXPECT_EQ(Boxes()[0].flags, static_cast<std::uint32_t>(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(U8(Boxes()[1].text),
              "已把正在运行的 Quenbrook 安装到“C:\\Program Files\\Quenbrook”，并设置了开机自启动：每次登录时将启动那里的 "
              "Quenbrook，监视账号“wxid_def”新接收的文件。当前的设置已一并保存，“开始”菜单中已添加快捷方式“Quenbrook”。\r\n"
              "从现在起，请从“开始”菜单打开 Quenbrook。");
    EXPECT_EQ(Boxes()[1].flags, static_cast<std::uint32_t>(MB_ICONINFORMATION));

    EXPECT_EQ(p.fs.Content(installedExe), image) << "the program that runs, not the file at its path";
    EXPECT_EQ(TaskCommand(), U8(installedExe));
    EXPECT_NE(p.tasks.tasks[kAutoRunTaskName].find(u"<Arguments>/AutoRun:wxid_def</Arguments>"), String::npos);
    for (const char* line : {"curWxID=wxid_def", "Hide=1", "AutoRun=1", "ReadOnly=1"})
        EXPECT_NE(Text(installedIni).find(line), std::string::npos) << line << " in " << Text(installedIni);
    EXPECT_EQ(p.shell.shortcuts, (std::map<String, String>{{shortcut, installedExe}}));
    EXPECT_TRUE(Checked(chk_AutoRun)) << "the running copy goes on as it is, 开机自启动 on";
}

// No, and each step of Yes that fails: the box clear again and nothing further done. A copy that
// others could still replace is refused after the copy and said plainly; an earlier copy that is
// locked stays as it was, and the system's reason is shown.
TEST_F(AutoRunInstallTest, NoOrAFailingStepLeavesTheBoxClearAndNothingRegistered)
{
    const std::string locked = "无法写入文件“C:\\Program Files\\Quenbrook\\Quenbrook.exe”\r\n"
                               "The process cannot access the file because it is being used by another process";
    struct Row {
        const char* what;
        int answer;
        std::function<void()> arrange;
        std::string error;  // the box after the question; empty: none
        bool copied;        // the running program's bytes lie in the folder afterwards
    } const rows[] = {
        {"No", IDNO, [] {}, "", false},
        {"the copy could still be replaced by others", IDYES,
         [this] { p.security.Set(kInstalled, MemorySecurity::UserMayChange()); },
         "没有设置开机自启动：Quenbrook 已复制到“C:\\Program Files\\Quenbrook”，但这个文件夹仍然不是只有管理员才能更改，"
         "其他程序不用管理员权限就能替换其中的 Quenbrook.exe。\r\n请检查这个文件夹和它上面各级文件夹的权限。",
         true},
        {"a folder above it the user owns", IDYES,
         [this] { p.security.Set(u"C:\\Program Files", MemorySecurity::UserMayChange()); },
         "没有设置开机自启动：Quenbrook 已复制到“C:\\Program Files\\Quenbrook”，但这个文件夹仍然不是只有管理员才能更改，"
         "其他程序不用管理员权限就能替换其中的 Quenbrook.exe。\r\n请检查这个文件夹和它上面各级文件夹的权限。",
         true},
        {"an earlier copy that is running (locked)", IDYES,
         [this] {
             p.fs.MakeFile(installedExe, 0x20, Bytes{'o', 'l', 'd'});
             p.fs.SetLocked(installedExe, true);
         },
         locked + ".", false},
        {"the running program's file moved away", IDYES,
         [this] { p.process.failImage = u"“C:\\Users\\li\\Downloads\\Quenbrook.exe”已不是正在运行的 Quenbrook"; },
         "“C:\\Users\\li\\Downloads\\Quenbrook.exe”已不是正在运行的 Quenbrook.", false},
        {"the shortcut cannot be made", IDYES, [this] { p.shell.failShortcut = u"无法创建快捷方式“x”"; },
         "无法创建快捷方式“x”.", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        p.fs.Remove(kInstalled);
        p.security = MemorySecurity();
        p.process.failImage.reset();
        p.shell.failShortcut.reset();
        row.arrange();
        const bool earlier = p.fs.FileExists(installedExe);
        Start();
        p.dialogs.answers = {row.answer};
        Click(chk_AutoRun);

        ASSERT_EQ(Boxes().size(), row.error.empty() ? 1u : 2u) << LastBoxText();
        EXPECT_EQ(U8(Boxes()[0].text), U8(kQuestion));
        if (!row.error.empty()) {
            EXPECT_EQ(LastBoxText(), row.error);
            EXPECT_EQ(Boxes()[1].flags, static_cast<std::uint32_t>(MB_OK | MB_ICONERROR));
        }
        EXPECT_FALSE(Checked(chk_AutoRun));
        EXPECT_EQ(TaskCommand(), "<none>");
        EXPECT_TRUE(p.shell.shortcuts.empty());
        EXPECT_FALSE(p.fs.FileExists(installedIni)) << "no settings beside a copy without its task";
        if (earlier) {
            p.fs.SetLocked(installedExe, false);
            EXPECT_EQ(Text(installedExe), "old") << "the earlier copy as it was";
        } else if (row.copied) {
            EXPECT_EQ(p.fs.Content(installedExe), image);
        } else {
            EXPECT_FALSE(p.fs.FileExists(installedExe));
        }
        if (row.answer == IDNO)
            ExpectNothingInstalled();
        Close();
        const std::string settings = Text(kDownloads + u"\\Quenbrook.ini");
        EXPECT_NE(settings.find("AutoRun=0"), std::string::npos) << "the box as it shows: " << settings;
    }
}

// A plain start that finds 开机自启动 on for this exe removes what an earlier version registered and
// asks once, as the tick does; a logon start removes it without asking and says why by the icon.
TEST_F(AutoRunInstallTest, AStartThatRemovesAnEarlierTaskAsksOnce)
{
    const std::string why = "开机自启动已取消：Quenbrook.exe 所在的文件夹“C:\\Users\\li\\Downloads”不是只有管理员才能更改，"
                            "其他程序不用管理员权限就能替换其中的 Quenbrook.exe，而开机自启动会以管理员权限运行它。";
    for (const bool logon : {false, true}) {
        SCOPED_TRACE(logon ? "logon start" : "plain start");
        p.fs.Remove(kInstalled);
        p.tasks.tasks[kAutoRunTaskName] = AutoRunTaskXml(p.tasks.userId, exe, u"/AutoRun:wxid_abc");
        p.fs.WriteAllBytes(kDownloads + u"\\Quenbrook.ini", Utf8Bytes("[Main]\r\ncurWxID=wxid_abc\r\nAutoRun=1\r\n"));
        p.dialogs.answers = {IDYES};
        Start(logon ? std::vector<String>{u"/AutoRun:wxid_abc"} : std::vector<String>{});
        Show();
        if (logon) {
            EXPECT_TRUE(Boxes().empty()) << LastBoxText();
            EXPECT_EQ(TaskCommand(), "<none>");
            EXPECT_FALSE(Checked(chk_AutoRun));
            const bool told = U8(F().Tray().PendingNotice()) == why ||
                              (!p.shell.notices.empty() && U8(p.shell.notices.back()) == why);
            EXPECT_TRUE(told) << "the icon says why";
            EXPECT_TRUE(Monitoring()) << "the watch goes on";
        } else {
            ASSERT_EQ(Boxes().size(), 2u) << LastBoxText();
            EXPECT_EQ(U8(Boxes()[0].text), U8(kQuestion));
            EXPECT_EQ(TaskCommand(), U8(installedExe));
            EXPECT_TRUE(Checked(chk_AutoRun));
        }
        Close();
    }
}
