#include "settings/AutoRunInstall.h"

#include "text/ErrorTexts.h"
#include "text/Exception.h"
#include "platform/Services.h"
#include "settings/AutoRun.h"
#include "settings/AutoRunExe.h"

namespace {

const String kInstalledName = u"Quenbrook";

String InstalledCopyReplaceableText(const String& installFolder)
{
    return u"没有设置开机自启动：Quenbrook 已复制到“" + installFolder +
           u"”，但这个文件夹仍然不是只有管理员才能更改，其他程序不用管理员权限就能替换其中的 Quenbrook.exe。\r\n"
           u"请检查这个文件夹和它上面各级文件夹的权限。";
}

String CopyDiffersText(const String& copy)
{
    return u"没有设置开机自启动：复制到“" + copy + u"”的 Quenbrook.exe 与正在运行的程序不一致。";
}

}  // namespace

String InstallFolder()
{
    return Platform().security->ProgramFilesFolder() + u"\\" + kInstalledName;
}

String InstallQuestionText(const String& exeFolder, const String& installFolder)
{
    return u"开机自启动会在每次登录时以管理员权限运行 Quenbrook，所以它的程序文件必须放在只有管理员才能更改的文件夹中。\r\n"
           u"当前文件夹“" + exeFolder +
           u"”不是这样的文件夹：其他程序不用管理员权限就能替换其中的 Quenbrook.exe。\r\n\r\n"
           u"是否把 Quenbrook 安装到“" + installFolder + u"”，并在登录时启动那里的副本？";
}

String InstalledText(const String& installFolder, const String& account)
{
    return u"已把正在运行的 Quenbrook 安装到“" + installFolder + u"”，并设置了开机自启动：每次登录时将启动那里的 Quenbrook，"
           u"监视账号“" + account + u"”新接收的文件。当前的设置已一并保存，“开始”菜单中已添加快捷方式“Quenbrook”。\r\n"
           u"从现在起，请从“开始”菜单打开 Quenbrook。";
}

void InstallForAutoRun(const String& installFolder, const String& account, const SettingsChoices& choices)
{
    FileSystemService& fs = *Platform().fs;
    const String exe = installFolder + u"\\Quenbrook.exe";

    // 1. The folder, and in it the program that runs, checked in the copy.
    fs.CreateFolder(installFolder);
    const Bytes image = Platform().process->RunningImage();
    fs.WriteAllBytes(exe, image);
    if (fs.ReadAllBytes(exe) != image)
        throw EFCreateError(CopyDiffersText(exe));

    // 2. The copy under the same rule as any exe the task would run.
    if (ExeReplaceableByOthers(exe))
        throw EAutoRunRefused(InstalledCopyReplaceableText(installFolder));

    // 3. The Start menu's shortcut, the task, the choices.
    const std::optional<String> programs = Platform().shell->CommonProgramsFolder();
    if (!programs)
        throw EOleSysError(CannotMakeShortcutText(kInstalledName, SystemHasNoFolderText()));
    Platform().shell->MakeShortcut(*programs + u"\\" + kInstalledName + u".lnk", exe);
    SetAutoRunFor(exe, account, true);
    try {
        SaveSettingsChoicesFor(exe, choices);
    } catch (const Exception&) {
        // The copy would start with 开机自启动 clear while its task runs it.
        SetAutoRunFor(exe, account, false);
        throw;
    }
}
