#pragma once
// A FILETIME as one number, as the program keeps times of files: 100 ns from 1601, UTC.
#include <windows.h>

#include <cstdint>

inline std::uint64_t FileTimeValue(const FILETIME& time)
{
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}
