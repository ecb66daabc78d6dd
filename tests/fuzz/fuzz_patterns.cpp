// Folder names from the input through account discovery and month-folder selection.
//
// The input is read as UTF-16 code units (little-endian pairs). The first unit picks today's
// date and which tree nodes get checked; the rest are folder names separated by the unit 0. A name
// whose first unit has a low byte below 20 (hex) is made month-like: "20", a digit from 0 to 4,
// a digit, "-", a digit from 0 to 2, a digit, each taken from the name's next units (a unit from
// F000 up stays as it is), then the name's remaining units. Every name becomes a folder under a
// "WeChat Files" root (most with FileStorage\File), and, in one account's file folder, a folder
// (even places) or a file (odd places).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "common/uCommon.h"
#include "tests/support/memory/MemoryPlatform.h"
#include "store/Accounts.h"
#include "store/MonthFolders.h"
#include "store/WeChatFilesRoot.h"

namespace {

const String kRoot = u"D:\\Data\\WeChat Files";
const String kFirstAccount = u"wxid_fuzz";

void Require(bool condition, const char* what)
{
    if (condition)
        return;
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

// The platform lives for the whole process; each input gets a new file system.
MemoryPlatform& World()
{
    static MemoryPlatform* platform = new MemoryPlatform;
    return *platform;
}

String Folded(const String& s) { return AsciiLowerCase(s); }

// Windows refuses these in a name.
String Sanitized(String name)
{
    for (char16_t& c : name)
        if (c < 32 || String(u"\\/:*?\"<>|").find(c) != String::npos)
            c = u'_';
    return name;
}

bool IsMonthLikeRequest(const String& raw) { return (raw[0] & 0xFF) < 0x20; }

String MonthLike(const String& raw)
{
    auto digit = [&](std::size_t i, int range) -> char16_t {
        const char16_t u = i < raw.size() ? raw[i] : 0;
        return u >= 0xF000 ? u : char16_t(u'0' + (u & 0xFF) % range);
    };
    String name = u"20";
    name += digit(1, 5);
    name += digit(2, 10);
    name += u'-';
    name += digit(3, 3);
    name += digit(4, 10);
    if (raw.size() > 5)
        name += raw.substr(5);
    return name;
}

bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
// Under the case-insensitive option PCRE also lets KELVIN SIGN stand for k and LONG S for s.
bool MatchesLetter(char16_t c) { return IsAsciiLetter(c) || c == 0x212A || c == 0x017F; }
bool MatchesNameUnit(char16_t c) { return MatchesLetter(c) || IsDigit(c) || c == u'_' || c == u'-'; }

// The account pattern searched in root + "\" + name, for names without a backslash.
bool IsAccountName(const String& name)
{
    if (name.size() >= 6 && Folded(name.substr(0, 5)) == u"wxid_")
        return true;
    if (name.size() < 6 || !MatchesLetter(name[0]))
        return false;
    for (std::size_t i = 1; i < 6; ++i)
        if (!MatchesNameUnit(name[i]))
            return false;
    return true;
}

bool IsMonthName(const String& name, const String& year = String())
{
    if (name.size() != 7 || name[4] != u'-' || !IsDigit(name[6]) || (name[5] != u'0' && name[5] != u'1'))
        return false;
    if (!year.empty())
        return name.substr(0, 4) == year;
    return name[0] == u'2' && name[1] == u'0' && name[2] >= u'1' && name[2] <= u'3' && IsDigit(name[3]);
}

std::vector<String> PathsOf(const String& dir, const std::vector<String>& names)
{
    std::vector<String> paths;
    for (const String& name : names)
        paths.push_back(dir + u"\\" + name);
    return paths;
}

void RequireWellFormed(const std::vector<String>& folders, const char* what)
{
    for (const String& folder : folders)
        Require(!folder.empty() && folder.back() != u'\\', what);
}

String FourDigits(int n)
{
    String s = IntToStr(n);
    while (s.size() < 4)
        s.insert(s.begin(), u'0');
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    MemoryPlatform& world = World();
    world.fs = MemoryFileSystem();

    // The input as code units: a control unit, then names.
    std::vector<char16_t> units;
    for (std::size_t i = 0; i + 1 < size; i += 2)
        units.push_back(char16_t(data[i] | data[i + 1] << 8));
    const char16_t control = units.empty() ? 0 : units[0];
    world.clock.date = {2000 + control % 50, 1 + (control / 50) % 12, 15};
    std::vector<String> names;
    String current;
    for (std::size_t i = 1; i <= units.size(); ++i) {
        if (i == units.size() || units[i] == 0) {
            if (!current.empty()) {
                const String name = IsMonthLikeRequest(current) ? MonthLike(current) : current;
                names.push_back(Sanitized(name));
            }
            current.clear();
        } else {
            current += units[i];
        }
    }

    // The store. Accounts in creation order, one entry per name as the file system folds it.
    struct Account {
        String name;
        bool hasFileFolder = false;
    };
    std::vector<Account> accounts;
    std::map<String, std::size_t> accountAt;
    auto addAccount = [&](const String& name, bool fileFolder) {
        world.fs.MakeDir(kRoot + u"\\" + name + (fileFolder ? u"\\FileStorage\\File" : u""));
        auto [at, added] = accountAt.emplace(Folded(name), accounts.size());
        if (added)
            accounts.push_back({name, false});
        accounts[at->second].hasFileFolder |= fileFolder;
    };
    addAccount(kFirstAccount, true);
    String holder = kFirstAccount;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const String& name = names[i];
        if (name == u"." || name == u"..")
            continue;
        addAccount(name, (i + control) % 7 != 3);
        if (holder == kFirstAccount && IsAccountName(name) && Folded(name) != Folded(kFirstAccount))
            holder = accounts[accountAt[Folded(name)]].name;
    }
    addAccount(holder, true);
    const String fileDir = kRoot + u"\\" + holder + u"\\FileStorage\\File";
    std::vector<String> folders;       // every folder made there, in creation order
    std::vector<String> monthFolders;  // those named like months
    for (std::size_t i = 0; i < names.size(); ++i) {
        const String path = fileDir + u"\\" + names[i];
        if (names[i] == u"." || names[i] == u".." || world.fs.FileExists(path) || world.fs.DirectoryExists(path))
            continue;
        if (i % 2 == 0) {
            world.fs.MakeDir(path);
            folders.push_back(names[i]);
            if (IsMonthName(names[i]))
                monthFolders.push_back(names[i]);
        } else {
            world.fs.MakeFile(path, 0x21);
        }
    }

    // Accounts: exactly the qualifying folders with FileStorage\File, in creation order.
    std::vector<String> expectedAccounts;
    for (const Account& account : accounts)
        if (account.hasFileFolder && IsAccountName(account.name))
            expectedAccounts.push_back(account.name);
    std::vector<String> listed;
    for (const ::Account& account : WeChatFilesAccounts(kRoot))
        listed.push_back(account.name);
    Require(listed == expectedAccounts, "accounts listed");
    for (const String& name : listed) {
        Require(accountAt.count(Folded(name)) == 1 && accounts[accountAt[Folded(name)]].name == name,
                "a listed account is a created name");
        Require(world.fs.DirectoryExists(kRoot + u"\\" + name + u"\\FileStorage\\File"), "FileStorage\\File");
    }

    const std::vector<::Account> found = WeChatFilesAccounts(kRoot);
    const ::Account* holding = FindAccount(found, holder);
    Require(holding != nullptr, "the account with the months is listed");
    Require(holding->monthFolderParent == fileDir, "the account's month-folder parent");
    const LocalDate today = world.clock.date;
    const auto monthDirs = [&](MonthMode mode, const std::vector<String>& checked = {}) {
        return GetYearMonthDirs(fileDir, mode, today, checked);
    };

    // The five modes.
    const String year = FourDigits(world.clock.date.year);
    const String thisMonth = year + u"-" + (world.clock.date.month < 10 ? u"0" : u"") + IntToStr(world.clock.date.month);
    Require(monthDirs(MonthMode::CurMonth) == std::vector<String>{fileDir + u"\\" + thisMonth}, "CurMonth");

    const std::vector<String> all = monthDirs(MonthMode::AllYearMonths);
    RequireWellFormed(all, "AllYearMonths entries");
    Require(all == PathsOf(fileDir, monthFolders), "AllYearMonths");
    for (const String& path : all) {
        Require(world.fs.DirectoryExists(path), "an AllYearMonths path is a folder");
        Require(IsMonthName(LastPathComponent(path)), "an AllYearMonths name is a month");
    }

    // The current year's pattern is its own: in 2000 it takes 2000-01, which no other mode does.
    std::vector<String> ofThisYear;
    for (const String& name : folders)
        if (IsMonthName(name, year))
            ofThisYear.push_back(name);
    const std::vector<String> thisYear = monthDirs(MonthMode::AllMonthsOfCurYear);
    RequireWellFormed(thisYear, "AllMonthsOfCurYear entries");
    Require(thisYear == PathsOf(fileDir, ofThisYear), "AllMonthsOfCurYear");

    String latest;
    for (const String& name : monthFolders)
        if (latest.empty() || CompareText(name, latest) > 0)
            latest = name;
    const String latestPath = latest.empty() ? String() : fileDir + u"\\" + latest;
    const std::vector<String> last = monthDirs(MonthMode::LastYearMonth);
    Require(last == (latest.empty() ? std::vector<String>{} : std::vector<String>{latestPath}), "LastYearMonth");
    Require(GetLatestYearMonthDir(fileDir) == latestPath, "GetLatestYearMonthDir");
    Require(GetLatestYearMonthDir(u"  " + fileDir + u"\\\\ ") == latestPath, "GetLatestYearMonthDir trims");

    // The months checked by hand, as the tree lists them: every month folder, in listing order.
    std::vector<String> checked;
    for (std::size_t i = 0; i < monthFolders.size(); ++i)
        if ((control >> ((i + 1) % 16)) & 1)
            checked.push_back(LastPathComponent(all[i]));
    const std::vector<String> custom = monthDirs(MonthMode::CustomYearMonths, checked);
    RequireWellFormed(custom, "CustomYearMonths entries");
    Require(custom == PathsOf(fileDir, checked), "CustomYearMonths");
    return 0;
}
