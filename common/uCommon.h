#pragma once
// Helpers shared by both windows: text trimming and comparison, the version texts, window dragging
// and the look of labels used as links.
#include "platform/Controls.h"
#include "platform/Text.h"

extern const String AppName;
extern String gAppVer;

// Path without the characters of Chars at either end. A backslash at its front belongs to it
// ("\\server\share", the current drive's root), and taking it away would leave a path relative
// to the working folder, so the front stops at the first backslash.
String TrimPathChars(const String& Path, const String& Chars);

// Ordinal over UTF-16 code units with only a-z folded onto A-Z; <0, 0 or >0.
int CompareText(const String& a, const String& b);
inline bool SameText(const String& a, const String& b) { return CompareText(a, b) == 0; }

String GetFileVersionText(const String& FileName);
String GetAppShortVersion();

void DragWindow(WindowHandle handle);
void LinkHoverOn(TControl& label);
void LinkHoverOff(TControl& label);
