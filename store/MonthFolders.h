#pragma once
#include "platform/Text.h"

// gWeChatFilesDir + "\" + the account shown in the account box + "\FileStorage\File".
String AccountFileDir();
// The FolderList of a month mode ("curMonth", "AllMonthsOfCurYear", "AllYearMonths",
// "LastYearMonth", "CustomYearMonths", compared without regard to ASCII case).
String GetYearMonthDirs(const String& Mode);
String GetLatestYearMonthDir(const String& FileDir);
