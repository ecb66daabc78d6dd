#include "platform/win32/WindowsVersion.h"

#include <windows.h>

#include "platform/win32/SystemLibrary.h"

unsigned long RunningWindowsMajorVersion()
{
    using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
    const auto rtlGetVersion = ProcAddress<RtlGetVersionFn>(::GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion");
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    if (rtlGetVersion && rtlGetVersion(&info) == 0)
        return info.dwMajorVersion;
    // ntdll has had RtlGetVersion since Windows 2000; this is never reached in practice.
    return 6;
}
