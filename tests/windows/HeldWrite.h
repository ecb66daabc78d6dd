#pragma once
// One file's word written the one way the program writes words: its folder held, the file opened
// relative to it.
#include <memory>

#include "platform/Services.h"

// Gone also when the folder itself cannot be held.
inline EntryWrite WriteWord(FileSystemService& fs, const String& path, std::uint32_t word)
{
    const std::unique_ptr<HeldFolder> folder = fs.HoldFolder(ExtractFileDir(path));
    if (!folder)
        return EntryWrite::Gone;
    return folder->WriteEntry(LastPathComponent(path), [word](std::uint32_t) { return word; }).outcome;
}
