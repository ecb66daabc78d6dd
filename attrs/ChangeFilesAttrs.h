#pragma once
#include <cstdint>
#include <vector>

#include "attrs/BatchProgress.h"
#include "platform/Text.h"

// Files whose word the file system would not change: how many, the first few of them and why the
// first one was refused.
struct Refusals {
    static constexpr std::size_t kNamed = 3;
    std::int32_t count = 0;
    std::vector<String> first;  // full paths, at most kNamed
    String reason;              // the system's reason for the first, in the user's language

    void Add(const String& path, const String& why);
};

struct BatchCounts {
    std::int32_t folders = 0;  // existing folders of the list
    std::int32_t files = 0;    // files whose word is now what was asked
    Refusals refused;          // files whose word is not, though it was read
};

// Sets (Clear false) or clears the bits of Mask in the word of every file directly in each
// existing folder of Folders (each taken without surrounding spaces and trailing backslashes);
// a folder whose files cannot be listed counts with none. Progress goes to the given watcher,
// folder by folder and file by file; an empty list tells it nothing.
BatchCounts ChangeFilesAttrs(const std::vector<String>& Folders, std::uint32_t Mask, bool Clear,
                             BatchProgress& Progress);

// The summary box's text: the counts, then a line for the refused files when there are any.
String BatchSummaryText(const BatchCounts& counts);
