#pragma once
#include <vector>

#include "platform/Services.h"
#include "text/Text.h"

// Which month folders of an account a batch works on, as the five radio buttons name them.
enum class MonthMode { CurMonth, AllMonthsOfCurYear, AllYearMonths, LastYearMonth, CustomYearMonths };

// The month folders of a mode below an account's month-folder parent, in enumeration order (the
// custom months in the order given); CheckedMonths are the month names picked by hand. This
// month's folder is named whether or not it is there.
std::vector<String> GetYearMonthDirs(const String& FileDir, MonthMode Mode, const LocalDate& Today,
                                     const std::vector<String>& CheckedMonths);
String GetLatestYearMonthDir(const String& FileDir);
// The name of the date's month folder, "yyyy-mm".
String MonthName(const LocalDate& date);
// The first day of the month after the date's.
LocalDate NextMonthBegins(const LocalDate& date);
