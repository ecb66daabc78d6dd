#include "store/MonthFolders.h"

#include "common/uCommon.h"
#include "platform/FileUtils.h"
#include "platform/PerlRegEx.h"
#include "platform/Services.h"

namespace {

const String kAnyMonthPattern = u"^20[1-3]\\d-[01]\\d$";

String TwoDigits(int n) { return (n < 10 ? u"0" : u"") + IntToStr(n); }

String FourDigits(int n)
{
    String s = IntToStr(n);
    while (s.size() < 4)
        s.insert(s.begin(), u'0');
    return s;
}

String MonthName(const LocalDate& date) { return FourDigits(date.year) + u"-" + TwoDigits(date.month); }

// "|" + path for every sub-folder of Dir whose name matches, in enumeration order.
String MatchingSubFolders(const String& dir, const String& pattern)
{
    TPerlRegEx regex;
    regex.RegEx = pattern;
    String result;
    for (const String& path : GetDirectories(dir)) {
        regex.Subject = LastPathComponent(path);
        if (regex.Match())
            result += u"|" + path;
    }
    return result;
}

String CheckedMonthFolders(const String& fileDir, const std::vector<String>& months)
{
    String result;
    for (const String& month : months)
        result += u"|" + fileDir + u"\\" + month;
    return result;
}

}  // namespace

String GetYearMonthDirs(const String& FileDir, const String& Mode, const LocalDate& Today,
                        const std::vector<String>& CheckedMonths)
{
    String result;
    if (SameText(Mode, u"curMonth"))
        result = FileDir + u"\\" + MonthName(Today);
    else if (SameText(Mode, u"AllMonthsOfCurYear"))
        result = MatchingSubFolders(FileDir, u"^" + FourDigits(Today.year) + u"-[01]\\d$");
    else if (SameText(Mode, u"AllYearMonths"))
        result = MatchingSubFolders(FileDir, kAnyMonthPattern);
    else if (SameText(Mode, u"LastYearMonth"))
        result = GetLatestYearMonthDir(FileDir);
    else if (SameText(Mode, u"CustomYearMonths"))
        result = CheckedMonthFolders(FileDir, CheckedMonths);
    if (!result.empty())
        result = TrimPathChars(result, u"|\\");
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
    String bestName = u"2000-01";
    String bestPath;
    for (const DirEntry& entry : fs.FindEntries(dir)) {
        if (entry.IsDotEntry())
            continue;
        regex.Subject = entry.name;
        if (fs.DirectoryExists(dir + u"\\" + entry.name) && regex.Match() && CompareText(entry.name, bestName) > 0) {
            bestName = entry.name;
            bestPath = dir + u"\\" + entry.name;
        }
    }
    return bestPath;
}
