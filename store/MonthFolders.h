#pragma once
#include <vector>

#include "platform/Services.h"
#include "platform/Text.h"

// The FolderList of a month mode ("curMonth", "AllMonthsOfCurYear", "AllYearMonths",
// "LastYearMonth", "CustomYearMonths", compared without regard to ASCII case) below an account's
// month-folder parent; CheckedMonths are the month names picked by hand.
String GetYearMonthDirs(const String& FileDir, const String& Mode, const LocalDate& Today,
                        const std::vector<String>& CheckedMonths);
String GetLatestYearMonthDir(const String& FileDir);
