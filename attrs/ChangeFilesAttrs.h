#pragma once
#include <cstdint>
#include <vector>

#include "attrs/BatchProgress.h"
#include "text/Text.h"

// Files whose word the file system would not change: how many, the first few of them and why the
// first one was refused.
struct Refusals {
    static constexpr std::size_t kNamed = 3;
    std::int32_t count = 0;
    std::vector<String> first;  // full paths, at most kNamed
    String reason;              // the system's reason for the first, in the user's language

    void Add(const String& path, const String& why);
    // The names of the first, "……" when there were more, and the reason: each on a line of its own
    // that LINEBREAK starts.
    String NamesText(const String& lineBreak) const;
    // Those of a later part of the same batch, after these.
    void Merge(const Refusals& later);
};

struct BatchCounts {
    std::int32_t folders = 0;  // existing folders of the list
    std::int32_t files = 0;    // files whose word is now what was asked
    Refusals refused;          // files the system would not open or change
    std::int32_t gone = 0;     // files listed and gone before their turn (removed, renamed)
};

// Sets (Clear false) or clears the bits of Mask in the word of every file directly in each
// existing folder of Folders (each taken without surrounding spaces and trailing backslashes).
// Each folder is held from its check to its last file, and its files are written through it: a
// folder renamed or replaced meanwhile changes nothing. A folder that is no plain folder (missing,
// a link) is passed over and not counted; one whose files cannot be listed counts with none.
// Links and files of more than one name are neither written nor counted. Nothing that goes away
// meanwhile stops the batch. Progress goes to the given watcher, folder by folder and file by
// file, one call at a time; an empty list tells it nothing. With WRITERS above one, a second
// thread takes folders beside this one, each folder whole; the counts are the same as one
// writer's, and so is the error that ends a batch (the first folder's in the list).
constexpr std::size_t kBatchWriters = 2;
BatchCounts ChangeFilesAttrs(const std::vector<String>& Folders, std::uint32_t Mask, bool Clear,
                             BatchProgress& Progress, std::size_t Writers = kBatchWriters);

// The summary box's text: the counts, then the refused files when there are any, and last a line
// for the files gone before their turn.
String BatchSummaryText(const BatchCounts& counts);
