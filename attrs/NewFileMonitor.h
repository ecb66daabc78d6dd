#pragma once
#include "platform/Text.h"

// A file that arrived in the watched folder loses a set read-only bit; the other bits of the
// write-back mask stay, and no bit is ever set. A file that is gone raises the path check's error.
void ClearReadOnlyOfArrival(const String& Path);
