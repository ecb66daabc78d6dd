#pragma once
#include "platform/Text.h"

// One shell notification about Path: a file created directly in MonthDir (which must exist)
// loses a set read-only bit. Every other event and place is left alone.
void ClearReadOnlyOfNewFile(const String& Path, long Event, const String& MonthDir);
