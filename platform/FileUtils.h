#pragma once
// Folder listings and the path checks that come with them, on top of the file-system service.
#include <vector>

#include "platform/Text.h"

// Raises, in this order: too long (before Windows 10), format not supported, empty, invalid
// characters, folder missing, file missing (links followed).
void CheckFilePath(const String& path);
// Only the checks of the path's form (the first four).
void CheckPathForm(const String& path);

// Sub-folders of a folder, top level only, in enumeration order, each as folder + "\" + name.
// A missing folder raises "The specified path was not found".
std::vector<String> GetDirectories(const String& folder);
// Entries that are not folders, hidden and system ones included; same order and errors.
std::vector<String> GetFiles(const String& folder);
