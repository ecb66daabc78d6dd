// Program entry: the platform first, then the program's run.
#include <windows.h>

#include "common/AppVersion.h"
#include "platform/win32/ComApartment.h"
#include "platform/win32/SystemLibrary.h"
#include "platform/win32/Win32Services.h"
#include "settings/AutoRun.h"
#include "ui/OneCopy.h"
#include "ui/Program.h"

namespace {

// The program runs elevated: no DLL may come from its own folder or the current one.
void RestrictDllSearch()
{
    SetDllDirectoryW(L"");
    using SetDefaultDllDirectoriesFn = BOOL(WINAPI*)(DWORD);
    if (const auto setDefault =
            ProcAddress<SetDefaultDllDirectoriesFn>(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories"))
        setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

// How long a later start waits for the first copy's window to answer.
constexpr DWORD kFirstCopyPatience = 5000;

String FirstCopySilentText()
{
    return u"已有一个 " + AppName + u" 在运行，但它没有应答。\r\n本次照常启动。";
}

// The default title: the executable's file name without its extension.
String TitleFromExePath(const String& exePath)
{
    String name = LastPathComponent(exePath);
    const std::size_t dot = name.rfind(u'.');
    return dot == String::npos ? name : name.substr(0, dot);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    RestrictDllSearch();
    // Once for the whole run, for every COM object of the program (the folder dialog, the desktop shell).
    const ComApartment apartment;

    Win32Services services;
    SetPlatform(services.AsServices());
    // A later start brings the running copy forward, and a logon start finds it already watching.
    // A mutex of another program's making holds nothing back; one of ours whose copy does not
    // answer (hung, or still stuck in its start-up) neither: the start goes on, and says so.
    int exitCode = 0;
    const OneCopy copy;
    const auto logonAccount = AutoRunAccount(Platform().process->Arguments());
    const bool logon = logonAccount && !logonAccount->empty();
    const bool answered =
        (!copy.First() || copy.Squatted()) && AskFirstCopyForward(!logon, copy.First() ? 0 : kFirstCopyPatience);
    if (!answered)
        exitCode = RunProgram(TitleFromExePath(Platform().process->ExePath()),
                              copy.First() ? String() : FirstCopySilentText());
    SetPlatform(Services{});
    return exitCode;
}
