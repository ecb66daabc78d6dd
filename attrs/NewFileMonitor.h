#pragma once
#include <optional>

#include "platform/Text.h"

// A file that arrived in the watched folder loses a set read-only bit; the other bits of the
// write-back mask stay, and no bit is ever set. When the file system refuses the write (the file
// is still there, read-only), its reason; a file that is gone raises the path check's error.
std::optional<String> ClearReadOnlyOfArrival(const String& Path);
