// Program entry: the platform first, then the program's run.
#include <windows.h>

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
    int exitCode = 0;
    const OneCopy copy;
    if (copy.First())
        exitCode = RunProgram(TitleFromExePath(Platform().process->ExePath()));
    else if (!AutoRunAccount(Platform().process->Arguments()))
        AskFirstCopyForward();
    SetPlatform(Services{});
    return exitCode;
}
