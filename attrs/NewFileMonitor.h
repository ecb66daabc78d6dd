#pragma once
#include <optional>

#include "platform/Services.h"

// A file that arrived in the watched folder loses a set read-only bit; the other bits of the
// write-back mask stay, and no bit is ever set. When the file system refuses the write (the file
// is still there, read-only), its reason; a file that is gone raises the path check's error.
// LOOKEDAT is the word a look has just read, which spares a second one.
std::optional<String> ClearReadOnlyOfArrival(const String& Path,
                                             std::uint32_t lookedAt = INVALID_FILE_ATTRIBUTES_WORD);
