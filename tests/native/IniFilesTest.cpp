/*
 * Checks how an ini file's text becomes sections and keys, and how a changed store goes back to
 * disk, against an in-memory file system. Each test sets up a MemoryPlatform first, because
 * TMemIniFile reads its file while it is being constructed. Writes then change the store alone
 * until UpdateFile puts the whole text out in one go. The reading rules are held in tables of
 * small files, while the writing tests compare the complete bytes, mark included.
 */
#include <gtest/gtest.h>

#include <climits>
#include <optional>

#include "text/Exception.h"
#include "text/IniFiles.h"
#include "tests/support/memory/MemoryPlatform.h"

namespace {

const String kFile = u"C:\\Quenbrook\\Quenbrook.ini";
const Bytes kBom{0xEF, 0xBB, 0xBF};

// The literals already hold UTF-8, so the bytes are copied without conversion and without a mark.
Bytes Utf8(const std::string& text) { return Bytes(text.begin(), text.end()); }
Bytes WithBom(const std::string& text)
{
    Bytes data = kBom;
    data.insert(data.end(), text.begin(), text.end());
    return data;
}
// Turns file bytes into a string, so that a failed comparison prints text and not a list of
// numbers.
std::string Shown(const Bytes& data) { return std::string(data.begin(), data.end()); }

// A key that a file's text should (or should not) give.
struct Expect {
    String section;
    String key;
    std::optional<String> value;  // nullopt: reads as absent
};

// One file's text with the lookups made in it; what names the row when a lookup fails.
struct ReadCase {
    const char* what;
    std::string file;
    std::vector<Expect> expects;
};

// In "a = b = c" the key is "a" and the value "b = c", so looking up "a = b" finds nothing. [MAIN]
// repeats [Main], so A=2 and B=3 belong to no section, not even to [Other] before it, and reading
// resumes at [Third]. LF followed by CR makes two line ends, and the blank line between them does
// no harm. In the row on case, É and é are different keys, though ReadOnly matches readonly.
const ReadCase kReadCases[] = {
    {"blanks and control characters around lines, names and values",
     "  \t[ Main ]\x01 \r\n \t Key \t=  value with  inner  blanks \x1F\r\n",
     {{u"Main", u"Key", u"value with  inner  blanks"}}},
    {"the name ends at the first =",
     "[Main]\r\na = b = c\r\n",
     {{u"Main", u"a", u"b = c"}, {u"Main", u"a = b", std::nullopt}}},
    {"an empty value is a value",
     "[Main]\r\nA=\r\n",
     {{u"Main", u"A", u""}}},
    {"comment lines, also when indented",
     "[Main]\r\n;A=1\r\n   ;B=2\r\nC=3;not a comment\r\n",
     {{u"Main", u"A", std::nullopt}, {u"Main", u"B", std::nullopt}, {u"Main", u"C", u"3;not a comment"}}},
    {"a line without = is a key without a value",
     "[Main]\r\nFlag\r\n",
     {{u"Main", u"Flag", std::nullopt}}},
    {"lines before the first section",
     "A=1\r\n\r\n[Main]\r\nB=2\r\n",
     {{u"Main", u"A", std::nullopt}, {u"Main", u"B", u"2"}}},
    {"a repeated section header starts nothing and its keys are skipped",
     "[Main]\r\nA=1\r\n[Other]\r\nX=1\r\n[MAIN]\r\nA=2\r\nB=3\r\n[Third]\r\nY=4\r\n",
     {{u"Main", u"A", u"1"}, {u"Main", u"B", std::nullopt}, {u"Other", u"B", std::nullopt},
      {u"Third", u"Y", u"4"}}},
    {"the first of two equal keys is the one read",
     "[Main]\r\nA=1\r\na=2\r\n",
     {{u"Main", u"A", u"1"}}},
    {"CR LF, lone CR and lone LF all end lines",
     "[Main]\rA=1\nB=2\r\nC=3\n\rD=4",
     {{u"Main", u"A", u"1"}, {u"Main", u"B", u"2"}, {u"Main", u"C", u"3"}, {u"Main", u"D", u"4"}}},
    {"a line is a header only when it starts with [ and ends with ]",
     "[Main]\r\n[x]y=1\r\n[\r\n",
     {{u"Main", u"[x]y", u"1"}, {u"x", u"y", std::nullopt}}},
    {"an empty section name",
     "[]\r\nA=1\r\n",
     {{u"", u"A", u"1"}}},
    {"section and key names compared without ASCII case only",
     "[MAIN]\r\nreadonly=0\r\n\xC3\x89t\xC3\xA9=1\r\n",
     {{u"Main", u"ReadOnly", u"0"}, {u"main", u"READONLY", u"0"}, {u"Main", u"\u00C9t\u00E9", u"1"},
      {u"Main", u"\u00E9t\u00E9", std::nullopt}}},
    {"Chinese names and values",
     "[Main]\r\ncurWxID=\xE5\xBE\xAE\xE4\xBF\xA1\r\n",
     {{u"Main", u"curWxID", u"\u5FAE\u4FE1"}}},
};

TEST(TMemIniFile, ReadsTheFileByItsRules)
{
    for (const auto& c : kReadCases) {
        MemoryPlatform platform;
        platform.fs.MakeFile(kFile, 0x20, Utf8(c.file));
        const TMemIniFile ini(kFile, TEncoding::UTF8());
        for (const auto& e : c.expects) {
            // The default is a text that no row has as a value, so an absent key can be told from
            // one whose value is empty.
            const String got = ini.ReadString(e.section, e.key, u"<absent>");
            EXPECT_TRUE(got == e.value.value_or(u"<absent>"))
                << c.what << ": [" << ToUtf8(e.section) << "] " << ToUtf8(e.key) << " read as " << ToUtf8(got);
        }
    }
}

TEST(TMemIniFile, SkipsTheEncodingsMarkOnly)
{
    MemoryPlatform platform;
    platform.fs.MakeFile(kFile, 0x20, WithBom("[Main]\r\nA=1\r\n"));
    // Were the mark left in the text, the first line would not start with "[", A would stand
    // before any section and the empty default would come back.
    EXPECT_TRUE(TMemIniFile(kFile, TEncoding::UTF8()).ReadString(u"Main", u"A", u"") == u"1");

    // Read in another encoding the mark is a character of the first line, which is then no header.
    platform.fs.MakeFile(kFile, 0x20, {0xFF, 0xFE, '[', 0, 'M', 0, ']', 0, '\n', 0, 'A', 0, '=', 0, '1', 0});
    // The bytes are FF FE and then "[M]", a line feed and "A=1", two bytes to a character with the
    // low byte first.
    EXPECT_TRUE(TMemIniFile(kFile, TEncoding::Unicode()).ReadString(u"M", u"A", u"") == u"1");
    EXPECT_TRUE(TMemIniFile(kFile, TEncoding::ANSI()).ReadString(u"M", u"A", u"") == u"");
}

TEST(TMemIniFile, AbsentFileGivesAnEmptyStore)
{
    MemoryPlatform platform;
    // The folder is there and only the file is missing, which is no error when reading.
    platform.fs.MakeDir(u"C:\\Quenbrook");
    const TMemIniFile ini(kFile, TEncoding::UTF8());
    EXPECT_TRUE(ini.ReadString(u"Main", u"curWxID", u"none") == u"none");
    EXPECT_EQ(ini.ReadInteger(u"Main", u"YearMonthOrd", 0), 0);
    EXPECT_TRUE(ini.ReadBool(u"Main", u"ReadOnly", true));
    // Constructing the store and reading from it must not create the file; only UpdateFile writes.
    EXPECT_FALSE(platform.fs.FileExists(kFile));
}

TEST(TMemIniFile, UnreadableFileFailsWithOpenErrorNamingIt)
{
    MemoryPlatform platform;
    platform.fs.MakeFile(kFile, 0x20, Utf8("[Main]\r\n"));
    platform.fs.SetLocked(kFile, true);
    try {
        // The constructor itself has to throw, so FAIL is reached only if the locked file was
        // opened after all.
        TMemIniFile ini(kFile, TEncoding::UTF8());
        FAIL() << "a locked file was read";
    } catch (const EFOpenError& e) {
        EXPECT_NE(e.Message().find(kFile), String::npos) << e.what();
    }
}

struct IntegerCase {
    const char* value;
    int expected;  // kDefault when the value is not a number
};

// No row expects -42 from a valid number, so this result can only mean that the value was refused
// and the default returned.
constexpr int kDefault = -42;

// Decimal numbers may carry one sign; hexadecimal ones follow 0x, x or $ in either case and take
// none, so "-0x3" and "$-1" are refused. "XaB" gives 10 * 16 + 11 = 171. The whole value has to be
// a number: "12a" is not read as 12. What doesn't fit an int gives the default and never wraps, so
// 0x7FFFFFFF is the highest hexadecimal value and 0x80000000 is already refused.
const IntegerCase kIntegerCases[] = {
    {"4", 4}, {"3", 3}, {"7", 7}, {"-1", -1}, {"+5", 5}, {"0", 0}, {"007", 7},
    {"0x3", 3}, {"0X1f", 31}, {"x10", 16}, {"XaB", 171}, {"$ff", 255}, {"$00", 0},
    {"2147483647", INT_MAX}, {"-2147483648", INT_MIN}, {"0x7FFFFFFF", INT_MAX},
    {"abc", kDefault}, {"yes", kDefault}, {"", kDefault}, {"-", kDefault}, {"+", kDefault},
    {"0x", kDefault}, {"$", kDefault}, {"x", kDefault}, {"1.5", kDefault}, {"12a", kDefault},
    {"3 4", kDefault}, {"0x3g", kDefault}, {"-0x3", kDefault}, {"--1", kDefault}, {"$-1", kDefault},
    {"2147483648", kDefault}, {"-2147483649", kDefault}, {"0x80000000", kDefault},
    {"99999999999999999999999999", kDefault}, {"0x1000000000000000000000", kDefault},
    {"\xEF\xBC\x93", kDefault},  // a full-width digit three is no digit
};

TEST(TMemIniFile, ReadsIntegerForms)
{
    for (const auto& c : kIntegerCases) {
        MemoryPlatform platform;
        platform.fs.MakeFile(kFile, 0x20, Utf8(std::string("[Main]\r\nYearMonthOrd=") + c.value + "\r\n"));
        const TMemIniFile ini(kFile, TEncoding::UTF8());
        EXPECT_EQ(ini.ReadInteger(u"Main", u"YearMonthOrd", kDefault), c.expected) << '"' << c.value << '"';
    }
}

// A boolean is read as an integer, and whatever is not zero is true, so 2 and -1 both count. Each
// lookup passes the default opposite to the expected result where the value is a number, so a
// fallback to the default would show.
TEST(TMemIniFile, ReadsBooleansAsIntegers)
{
    MemoryPlatform platform;
    platform.fs.MakeFile(kFile, 0x20,
                         Utf8("[Main]\r\nReadOnly=0\r\nArchive=2\r\nHide=-1\r\nSystem=yes\r\nAutoRun=0x0\r\n"));
    const TMemIniFile ini(kFile, TEncoding::UTF8());
    EXPECT_FALSE(ini.ReadBool(u"Main", u"ReadOnly", true));
    EXPECT_TRUE(ini.ReadBool(u"Main", u"Archive", false));
    EXPECT_TRUE(ini.ReadBool(u"Main", u"Hide", false));
    EXPECT_FALSE(ini.ReadBool(u"Main", u"System", false));  // not a number: the default
    EXPECT_TRUE(ini.ReadBool(u"Main", u"System", true));
    EXPECT_FALSE(ini.ReadBool(u"Main", u"AutoRun", true));
    // A missing key is asked for with both defaults, since one alone could agree with a fixed
    // answer.
    EXPECT_TRUE(ini.ReadBool(u"Main", u"Missing", true));
    EXPECT_FALSE(ini.ReadBool(u"Main", u"Missing", false));
}

TEST(TMemIniFile, FreshStoreIsWrittenInTheProgramsFormat)
{
    MemoryPlatform platform;
    platform.fs.MakeDir(u"C:\\Quenbrook");
    TMemIniFile ini(kFile, TEncoding::UTF8());
    ini.WriteString(u"Main", u"Ver", u"1.0");
    ini.WriteString(u"Main", u"curWxID", u"wxid_\u5FAE");
    ini.WriteInteger(u"Main", u"YearMonthOrd", 4);
    ini.WriteBool(u"Main", u"ReadOnly", true);
    ini.WriteBool(u"Main", u"Archive", false);
    ini.WriteBool(u"Main", u"Hide", false);
    ini.WriteBool(u"Main", u"System", true);
    ini.WriteBool(u"Main", u"AutoRun", false);
    ini.UpdateFile();
    // Keys keep the order in which they were first written, booleans are stored as 1 and 0, and a
    // blank line closes the section.
    EXPECT_EQ(Shown(platform.fs.Content(kFile)),
              Shown(WithBom("[Main]\r\nVer=1.0\r\ncurWxID=wxid_\xE5\xBE\xAE\r\nYearMonthOrd=4\r\nReadOnly=1\r\n"
                            "Archive=0\r\nHide=0\r\nSystem=1\r\nAutoRun=0\r\n\r\n")));

    // Writing again replaces values in place; a negative number is written in decimal.
    ini.WriteInteger(u"main", u"yearmonthord", -3);
    ini.WriteBool(u"Main", u"ReadOnly", false);
    ini.UpdateFile();
    // The second round named the section and key in lower case, yet the first spelling and the
    // place of each line stay.
    EXPECT_EQ(Shown(platform.fs.Content(kFile)),
              Shown(WithBom("[Main]\r\nVer=1.0\r\ncurWxID=wxid_\xE5\xBE\xAE\r\nYearMonthOrd=-3\r\nReadOnly=0\r\n"
                            "Archive=0\r\nHide=0\r\nSystem=1\r\nAutoRun=0\r\n\r\n")));
}

TEST(TMemIniFile, EmptyStoreWritesTheMarkAlone)
{
    MemoryPlatform platform;
    platform.fs.MakeDir(u"C:\\Quenbrook");
    // With no file there the store starts empty, and UpdateFile still creates the file, three
    // bytes long.
    TMemIniFile(kFile, TEncoding::UTF8()).UpdateFile();
    EXPECT_EQ(platform.fs.Content(kFile), kBom);
}

TEST(TMemIniFile, HandEditedFileKeepsForeignSectionsAndKeysButLosesCommentsAndBlankLines)
{
    MemoryPlatform platform;
    platform.fs.MakeFile(kFile, 0x20,
                         Utf8("; my settings\r\n"
                              "stray=1\r\n"
                              "\r\n"
                              "[Other]\r\n"
                              "  Z = 9 \r\n"
                              "\r\n"
                              "[MAIN]\r\n"
                              "; the version\r\n"
                              "ver=0.9\r\n"
                              "Extra=x\r\n"
                              "Flag\r\n"
                              "Ver=second\r\n"
                              "[main]\r\n"
                              "lost=1\r\n"
                              "[Last]\n"
                              "q=1"));
    // What the store doesn't keep is lost here, at reading: the comments, the blank lines, stray=1
    // before the first section, and lost=1 under the repeated [main].
    TMemIniFile ini(kFile, TEncoding::UTF8());
    // Matches "ver" in [MAIN], the first of the two equal keys. Its value changes and its spelling
    // stays, while the later "Ver=second" is left as it was.
    ini.WriteString(u"Main", u"Ver", u"1.0");
    ini.WriteBool(u"Main", u"AutoRun", true);
    // The bare "Flag" line has no value to replace, so it is kept and a separate "Flag=now" is
    // added at the section's end.
    ini.WriteString(u"Main", u"Flag", u"now");
    // A section not in the file yet goes after all the others.
    ini.WriteString(u"New", u"k", u"v");
    ini.UpdateFile();
    EXPECT_EQ(Shown(platform.fs.Content(kFile)),
              Shown(WithBom("[Other]\r\nZ=9\r\n\r\n"
                            "[MAIN]\r\nver=1.0\r\nExtra=x\r\nFlag\r\nVer=second\r\nAutoRun=1\r\nFlag=now\r\n\r\n"
                            "[Last]\r\nq=1\r\n\r\n"
                            "[New]\r\nk=v\r\n\r\n")));
}

TEST(TMemIniFile, UnwritableFileFailsWithCreateErrorAndTheStoreKeepsItsValues)
{
    MemoryPlatform platform;
    const Bytes original = WithBom("[Main]\r\nArchive=0\r\n");
    platform.fs.MakeFile(kFile, 0x21, original);  // read-only
    TMemIniFile ini(kFile, TEncoding::UTF8());
    ini.WriteBool(u"Main", u"Archive", true);
    try {
        ini.UpdateFile();
        FAIL() << "a read-only file was overwritten";
    } catch (const EFCreateError& e) {
        EXPECT_NE(e.Message().find(kFile), String::npos) << e.what();
    }
    // The failed write must leave the old bytes whole, neither emptied nor cut short.
    EXPECT_EQ(platform.fs.Content(kFile), original);
    // The value set before the failure is still in the store, so the caller can save again without
    // setting it anew.
    EXPECT_TRUE(ini.ReadBool(u"Main", u"Archive", false));

    // Without the read-only bit the same store can be written, and Archive=1 reaches the file.
    platform.fs.SetRawAttributes(kFile, 0x20);
    ini.UpdateFile();
    EXPECT_EQ(Shown(platform.fs.Content(kFile)), Shown(WithBom("[Main]\r\nArchive=1\r\n\r\n")));
}

TEST(TMemIniFile, WrittenFileReadsBackInEveryEncoding)
{
    // Section, key and value are all Chinese, so each encoding has to carry them both ways; for
    // ANSI this needs a code page that has these characters. The " = " inside the value also shows
    // that the split at the first "=" survives the round trip.
    for (TEncoding* encoding : {TEncoding::ANSI(), TEncoding::Unicode(), TEncoding::UTF8(),
                                TEncoding::BigEndianUnicode()}) {
        MemoryPlatform platform;
        platform.fs.MakeDir(u"C:\\Quenbrook");
        {
            TMemIniFile ini(kFile, encoding);
            ini.WriteString(u"\u8BBE\u7F6E", u"\u8D26\u53F7", u"\u5FAE\u4FE1 = x");
            ini.UpdateFile();
        }
        const Bytes written = platform.fs.Content(kFile);
        // An encoding without a mark has an empty preamble; for the others the file must begin
        // with theirs.
        EXPECT_TRUE(encoding->Preamble().empty() || encoding->StartsWithPreamble(written));
        // A second store reads the file afresh, so the value can't come from the memory of the one
        // that wrote it.
        const TMemIniFile again(kFile, encoding);
        EXPECT_TRUE(again.ReadString(u"\u8BBE\u7F6E", u"\u8D26\u53F7", u"") == u"\u5FAE\u4FE1 = x");
    }
}

}  // namespace
