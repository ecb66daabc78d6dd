#pragma once
// Folder listings and the path checks that come with them, on top of the file-system service.
#include <cstdint>
#include <vector>

#include "text/Text.h"

// Raises, in this order: format not supported, empty, invalid characters, folder missing, file
// missing (links followed). A path of any length is taken.
void CheckFilePath(const String& path);
// Only the checks of the path's form (the first three).
void CheckPathForm(const String& path);
// CheckFilePath and the attribute read that follows it, in one look at the file: the word the
// check saw. Raises as CheckFilePath does; a file that turns up only for the error check gives
// the invalid word, as a failed read would.
std::uint32_t CheckFileAndGetAttributes(const String& path);

// Sub-folders of a folder, top level only, in enumeration order, each as folder + "\" + name.
// A missing folder raises "The specified path was not found".
std::vector<String> GetDirectories(const String& folder);
// Entries that are neither folders nor links (as far as the listing shows a link), hidden and
// system ones included; same order and errors.
std::vector<String> GetFiles(const String& folder);
