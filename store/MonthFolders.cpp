#include "store/MonthFolders.h"

#include "common/uCommon.h"
#include "platform/FileUtils.h"
#include "platform/PerlRegEx.h"
#include "platform/Services.h"
#include "store/WeChatFilesRoot.h"
#include "ui/fQuenbrook.h"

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

String CurrentMonthName()
{
    const LocalDate today = Platform().clock->Today();
    return FourDigits(today.year) + u"-" + TwoDigits(today.month);
}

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

String CheckedTreeMonths(const String& fileDir)
{
    const TTreeView& tree = frmQuenbrook->tv_YearMonth;
    String result;
    for (int i = 1; i < tree.Count(); ++i)
        if (tree.Checked(i))
            result += u"|" + fileDir + u"\\" + tree.Item(i).text;
    return result;
}

}  // namespace

String AccountFileDir()
{
    return gWeChatFilesDir + u"\\" + frmQuenbrook->cbb_WxIDList.Text() + u"\\FileStorage\\File";
}

String GetYearMonthDirs(const String& Mode)
{
    String result;
    const String fileDir = AccountFileDir();
    if (SameText(Mode, u"curMonth"))
        result = fileDir + u"\\" + CurrentMonthName();
    else if (SameText(Mode, u"AllMonthsOfCurYear"))
        result = MatchingSubFolders(fileDir, u"^" + FourDigits(Platform().clock->Today().year) + u"-[01]\\d$");
    else if (SameText(Mode, u"AllYearMonths"))
        result = MatchingSubFolders(fileDir, kAnyMonthPattern);
    else if (SameText(Mode, u"LastYearMonth"))
        result = GetLatestYearMonthDir(fileDir);
    else if (SameText(Mode, u"CustomYearMonths"))
        result = CheckedTreeMonths(fileDir);
    if (!result.empty())
        result = TrimChars(result, u"|\\", false);
    return result;
}

String GetLatestYearMonthDir(const String& FileDir)
{
    FileSystemService& fs = *Platform().fs;
    const String dir = TrimChars(FileDir, u" \\", false);
    if (!fs.DirectoryExists(dir))
        return String();
    TPerlRegEx regex;
    regex.RegEx = kAnyMonthPattern;
    String bestName = u"2000-01";
    String bestPath;
    for (const DirEntry& entry : fs.FindEntries(dir)) {
        if (entry.name == u"." || entry.name == u"..")
            continue;
        regex.Subject = entry.name;
        if (fs.DirectoryExists(dir + u"\\" + entry.name) && regex.Match() && CompareText(entry.name, bestName) > 0) {
            bestName = entry.name;
            bestPath = dir + u"\\" + entry.name;
        }
    }
    return bestPath;
}

void TfrmQuenbrook::mni_OpenFolderClick(TObject*)
{
    if (cbb_WxIDList.Text().empty())
        return;
    const String fileDir = AccountFileDir();
    if (!Platform().fs->DirectoryExists(fileDir))
        return;
    const String latest = GetLatestYearMonthDir(fileDir);
    if (Platform().fs->DirectoryExists(latest))
        Platform().shell->Execute(Handle(), u"explore", latest);
}
