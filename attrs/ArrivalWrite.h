#pragma once
// How an arrived file loses read-only: the one write path of the batch, on the file's own handle
// opened relative to its held folder.
#include <optional>

#include "platform/Services.h"

// An arrival loses a set read-only bit; the other bits of the write-back mask stay, and no bit is
// ever set. The word is read on the file's own handle, so the write is also the look: a file found
// writable is left as it is, a folder or a file gone comes back as Gone.
EntryWriteResult ClearReadOnlyOfEntry(HeldFolder& Folder, const String& Name);

// The same for a file named by its path: FOLDER is its folder held already (the one the watch
// reads); without it the folder is held for this one file. A folder that cannot be held (gone, a
// link) holds no file of the store: Gone.
EntryWriteResult ClearReadOnlyOfPath(const String& Path, HeldFolder* Folder = nullptr);

// For a file tried again: the reason the file system refused the write (the file is still there,
// read-only); a file that is gone raises the path check's error.
std::optional<String> ClearReadOnlyOfArrival(const String& Path);
