#include "platform/win32/Win32Clock.h"

#include <windows.h>

#include "platform/win32/FileTime.h"

LocalDate Win32Clock::Today()
{
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    return LocalDate{now.wYear, now.wMonth, now.wDay};
}

std::uint64_t Win32Clock::FileTimeNow()
{
    FILETIME now;
    ::GetSystemTimeAsFileTime(&now);
    return FileTimeValue(now);
}

std::uint64_t Win32Clock::Milliseconds()
{
    return ::GetTickCount64();
}
