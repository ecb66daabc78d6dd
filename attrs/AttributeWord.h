#pragma once
#include <cstdint>

// A written word carries over read-only, hidden, system, directory, archive, device, normal,
// temporary, sparse, compressed, offline, not-indexed and encrypted; every other bit (0x8, the
// reparse point, integrity stream and all from 0x10000 up) is written as 0.
constexpr std::uint32_t kWriteBackMask = 0x7BF7;

constexpr std::uint32_t FILE_ATTRIBUTE_READONLY_BIT = 0x1;
constexpr std::uint32_t FILE_ATTRIBUTE_HIDDEN_BIT = 0x2;
constexpr std::uint32_t FILE_ATTRIBUTE_SYSTEM_BIT = 0x4;
constexpr std::uint32_t FILE_ATTRIBUTE_ARCHIVE_BIT = 0x20;

// The word to write back for a file whose word was read: the bits of the mask set or cleared, and
// only bits a write carries over.
constexpr std::uint32_t WordToWrite(std::uint32_t read, std::uint32_t mask, bool clear)
{
    return (clear ? (read & ~mask) : (read | mask)) & kWriteBackMask;
}
