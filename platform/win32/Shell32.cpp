#include "platform/win32/Shell32.h"

#include "platform/win32/SystemLibrary.h"

const Shell32& Shell32::Get()
{
    static const Shell32 library;
    return library;
}

Shell32::Shell32() : module_(LoadSystemLibrary(L"shell32.dll"))
{
    const HMODULE shell32 = module_.Get();
    commandLineToArgv = ProcAddress<decltype(commandLineToArgv)>(shell32, "CommandLineToArgvW");
    getFolderPath = ProcAddress<decltype(getFolderPath)>(shell32, "SHGetFolderPathW");
    shellExecute = ProcAddress<decltype(shellExecute)>(shell32, "ShellExecuteW");
    notifyIcon = ProcAddress<decltype(notifyIcon)>(shell32, "Shell_NotifyIconW");
}
