/*
 * Turns a month mode into a list of month-folder paths below an account's folder. Two modes filter
 * the sub-folders on disk by name, one picks the latest of them, and two build paths from names
 * without asking the disk. Every mode's list then has its end trimmed the same way. Month names
 * have a fixed width, so comparing them as text orders them by date.
 */
#include "store/MonthFolders.h"

#include "platform/FileUtils.h"
#include "text/PerlRegEx.h"
#include "platform/Services.h"

namespace {

// Tests the shape of the name, with years from 2010 to 2039.
const String kAnyMonthPattern = u"^20[1-3]\\d-[01]\\d$";

String TwoDigits(int n) { return (n < 10 ? u"0" : u"") + IntToStr(n); }

String FourDigits(int n)
{
    String s = IntToStr(n);
    while (s.size() < 4)
        s.insert(s.begin(), u'0');
    return s;
}

// Every sub-folder of dir whose name matches, in enumeration order. A month folder that is a
// link leads out of the store: it is no month of it.
std::vector<String> MatchingSubFolders(const String& dir, const String& pattern)
{
    TPerlRegEx regex;
    regex.RegEx = pattern;
    std::vector<String> result;
    for (const String& path : GetDirectories(dir)) {
        regex.Subject = LastPathComponent(path);
        // The name is tested first, so the disk is asked only about folders that match.
        if (regex.Match() && Platform().fs->PlainFolderExists(path))
            result.push_back(path);
    }
    return result;
}

std::vector<String> CheckedMonthFolders(const String& fileDir, const std::vector<String>& months)
{
    std::vector<String> result;
    for (const String& month : months)
        result.push_back(fileDir + u"\\" + month);
    return result;
}

std::vector<String> OneOrNone(const String& folder)
{
    return folder.empty() ? std::vector<String>{} : std::vector<String>{folder};
}

// The list ends without a backslash: a month name that is empty (or only backslashes) names no
// folder of its own, and at the end of the list it goes, taking the backslashes before it.
void TrimTrailingBackslashes(std::vector<String>& folders)
{
    // Only an entry made up entirely of backslashes is dropped, and the loop then turns to the one
    // before it. Any other entry stays, shortened, and ends the work.
    while (!folders.empty()) {
        String& last = folders.back();
        while (!last.empty() && last.back() == u'\\')
            last.pop_back();
        if (!last.empty())
            return;
        folders.pop_back();
    }
}

}  // namespace

std::vector<String> GetYearMonthDirs(const String& FileDir, MonthMode Mode, const LocalDate& Today,
                                     const std::vector<String>& CheckedMonths)
{
    std::vector<String> result;
    switch (Mode) {
    case MonthMode::CurMonth:
        result = {FileDir + u"\\" + MonthName(Today)};
        break;
    case MonthMode::AllMonthsOfCurYear:
        result = MatchingSubFolders(FileDir, u"^" + FourDigits(Today.year) + u"-[01]\\d$");
        break;
    case MonthMode::AllYearMonths:
        result = MatchingSubFolders(FileDir, kAnyMonthPattern);
        break;
    case MonthMode::LastYearMonth:
        result = OneOrNone(GetLatestYearMonthDir(FileDir));
        break;
    case MonthMode::CustomYearMonths:
        result = CheckedMonthFolders(FileDir, CheckedMonths);
        break;
    }
    TrimTrailingBackslashes(result);
    return result;
}

String GetLatestYearMonthDir(const String& FileDir)
{
    FileSystemService& fs = *Platform().fs;
    const String dir = TrimPathChars(FileDir, u" \\");
    if (!fs.DirectoryExists(dir))
        return String();
    TPerlRegEx regex;
    regex.RegEx = kAnyMonthPattern;
    // Sorts below every name the pattern accepts, so the first plain month folder replaces it. If
    // none does, bestPath stays empty and tells the caller there is no month.
    String bestName = u"2000-01";
    String bestPath;
    for (const DirEntry& entry : fs.FindEntries(dir)) {
        if (entry.IsDotEntry())
            continue;
        regex.Subject = entry.name;
        // The disk is asked last, and only for a name that would win. A link called 2024-05 fails
        // there without raising bestName, so a plain 2024-04 can still be chosen, whatever the
        // enumeration order.
        if (regex.Match() && CompareText(entry.name, bestName) > 0 && fs.PlainFolderExists(dir + u"\\" + entry.name)) {
            bestName = entry.name;
            bestPath = dir + u"\\" + entry.name;
        }
    }
    return bestPath;
}

String MonthName(const LocalDate& date) { return FourDigits(date.year) + u"-" + TwoDigits(date.month); }

LocalDate NextMonthBegins(const LocalDate& date)
{
    // The day is not carried over: 2024-01-31 gives 2024-02-01, and 2024-12-31 gives 2025-01-01.
    return date.month == 12 ? LocalDate{date.year + 1, 1, 1} : LocalDate{date.year, date.month + 1, 1};
}
