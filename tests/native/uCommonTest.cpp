/*
 * Checks three text helpers: trimming a set of characters off a path, comparing by code unit with
 * ASCII folding, and writing out a file's version. The first two run through tables of cases; the
 * last asks an in-memory platform that the test fills beforehand.
 */
#include <gtest/gtest.h>

#include "common/uCommon.h"
#include "text/Text.h"
#include "tests/support/memory/MemoryPlatform.h"

namespace {
std::string U8(const String& s) { return ToUtf8(s); }
}  // namespace

// The front of a path stops at a backslash: a share or a drive root taken off would leave a path
// relative to the working folder.
TEST(TrimPathChars, KeepsTheBackslashesAPathBeginsWith)
{
    // The end is trimmed in full, so a path of backslashes alone comes out empty although its
    // front is kept.
    struct Case {
        const char16_t* s;
        const char16_t* chars;
        const char16_t* expected;
    } cases[] = {
        {u"\\\\server\\share\\", u"\\", u"\\\\server\\share"},
        {u"|\\\\server\\a|\\\\server\\b|", u"|\\", u"\\\\server\\a|\\\\server\\b"},
        {u"  \\\\server\\share\\ \\ ", u" \\", u"\\\\server\\share"},
        {u"\\\\?\\UNC\\server\\share", u" \\", u"\\\\?\\UNC\\server\\share"},
        {u"\\Data\\", u"\\", u"\\Data"},
        {u"D:\\Data\\\\", u"\\", u"D:\\Data"},
        {u"|D:\\a|D:\\b", u"|\\", u"D:\\a|D:\\b"},
        {u" D:\\a b \\ ", u" \\", u"D:\\a b"},
        {u"\\\\", u"\\", u""},
        {u"", u"\\", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(U8(TrimPathChars(c.s, c.chars)), U8(c.expected)) << U8(c.s);
}

TEST(CompareText, OrdinalWithAsciiFoldingOnly)
{
    struct Case {
        const char16_t* a;
        const char16_t* b;
        int sign;
    } cases[] = {
        {u"FileStorage", u"FILESTORAGE", 0},
        {u"wxid_ABC", u"WXID_abc", 0},
        {u"é", u"É", 1},  // U+00E9 > U+00C9: not folded
        {u"2024-13", u"2024-12", 1},
        {u"2024-05", u"2024-1", -1},
        {u"abc", u"abcd", -1},
        {u"", u"", 0},
        {u"_", u"a", 1},  // folded "a" is "A" (0x41), below "_" (0x5F)
    };
    for (const auto& c : cases) {
        const int r = CompareText(c.a, c.b);
        // Reduces the result to 1, 0 or -1, because only its sign is promised: 32 gives 1 - 0 = 1.
        EXPECT_EQ((r > 0) - (r < 0), c.sign) << U8(c.a) << " vs " << U8(c.b);
    }
}


TEST(GetFileVersionText, FourUnsignedNumbersOrNothing)
{
    // Has to exist before the calls below, since its constructor installs the services they ask.
    MemoryPlatform p;
    p.fs.MakeFile(u"C:\\x.exe");
    // Each word holds two numbers, the high half first: 0x0002000A is 2 and 10, 0xFFFF0004 is
    // 65535 and 4. Read as signed, the third would be -1.
    p.process.versions[u"C:\\x.exe"] = {0x0002000A, 0xFFFF0004};
    p.fs.MakeFile(u"C:\\plain.exe");
    EXPECT_EQ(U8(GetFileVersionText(u"C:\\x.exe")), "2.10.65535.4");
    EXPECT_EQ(U8(GetFileVersionText(u"C:\\plain.exe")), "") << "no version record";
    EXPECT_EQ(U8(GetFileVersionText(u"C:\\missing.exe")), "");
}
