#pragma once
#include <optional>

#include "platform/Services.h"

// An arrival loses a set read-only bit; the other bits of the write-back mask stay, and no bit is
// ever set. The word is read on the file's own handle, opened relative to the folder it arrived
// in, which a watch holds for as long as it watches it: the write path of the batch.
EntryWriteResult ClearReadOnlyOfEntry(HeldFolder& Folder, const String& Name);

// The same for a file named by its path, its folder held for this one file. When the file system
// refuses the write (the file is still there, read-only), its reason; a file that is gone raises
// the path check's error. LOOKEDAT is the word a look has just read: a file it shows writable is
// left alone.
std::optional<String> ClearReadOnlyOfArrival(const String& Path,
                                             std::uint32_t lookedAt = INVALID_FILE_ATTRIBUTES_WORD);
