#pragma once
#include <cstdint>
#include <vector>

#include "attrs/BatchProgress.h"
#include "platform/Text.h"

struct BatchCounts {
    std::int32_t folders = 0;  // existing folders of the list
    std::int32_t files = 0;    // files whose word was read and written back
};

// Sets (Clear false) or clears the bits of Mask in the word of every file directly in each
// existing folder of Folders (each taken without surrounding spaces and trailing backslashes);
// a folder whose files cannot be listed counts with none. Progress goes to the given watcher,
// folder by folder and file by file; an empty list tells it nothing.
BatchCounts ChangeFilesAttrs(const std::vector<String>& Folders, std::uint32_t Mask, bool Clear,
                             BatchProgress& Progress);
