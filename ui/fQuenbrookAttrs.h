#pragma once
// The main window's side of the attribute work: the attribute boxes and the month mode read at
// the moment they are needed, handed to attrs/ as plain values.
#include "attrs/BatchProgress.h"
#include "platform/Text.h"

// Sets ("Add", or any text but "Del") or clears ("Del", any case) the checked attribute bits of
// every file directly in the month folders of the checked mode, then reports the counts. Progress
// goes to the given watcher while the files are worked on, before the summary.
void ChangeCheckedFilesAttrs(const String& Operation, BatchProgress& Progress);
