#pragma once
#include "platform/Text.h"

// Sets ("Add", or any text but "Del") or clears ("Del", any case) the checked attribute bits of
// every file directly in the month folders of the checked mode, then reports the counts.
void ChangeFilesAttrs(const String& Operation);
