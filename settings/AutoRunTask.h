#pragma once
// The autorun task's definition in the Task Scheduler's XML schema.
#include "text/Text.h"

// Characters that XML would read as markup or normalise (quotes, "&", "<", ">", tab, CR, LF) as
// references; everything else as it is.
String XmlEscape(const String& text);
// A task that starts the program at the user's logon, elevated without a prompt: a logon trigger
// and a principal for that user (interactive token, highest run level), one action running the
// executable with the arguments, no time limit, on battery too, never a second instance.
String AutoRunTaskXml(const String& userId, const String& exePath, const String& arguments);
