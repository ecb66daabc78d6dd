#pragma once
#include "attrs/BatchProgress.h"
#include "platform/Text.h"

// Sets ("Add", or any text but "Del") or clears ("Del", any case) the checked attribute bits of
// every file directly in the month folders of the checked mode, then reports the counts. Progress
// goes to the given watcher, folder by folder and file by file.
void ChangeFilesAttrs(const String& Operation, BatchProgress& progress);
void ChangeFilesAttrs(const String& Operation);
