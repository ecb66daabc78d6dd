#pragma once
// The program's name and version, as the title, the About box and the settings file show them.
#include "text/Text.h"

extern const String AppName;
extern String gAppVer;

// The version resource of a file as "a.b.c.d", empty when it has none.
String GetFileVersionText(const String& FileName);
// "major.minor" of this program's version resource, "1.0" without one.
String GetAppShortVersion();
