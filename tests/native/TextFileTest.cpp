/*
 * Checks how whole text files are loaded and saved, down to the exact bytes, on an in-memory file
 * system. Loading decodes with the encoding the caller names, skips that encoding's mark and turns
 * line breaks into CR LF; saving writes the mark and then the text. A MemoryPlatform must be alive
 * before either is called, since they reach it without being handed it. One test joins the two
 * halves in a conversion, and the last covers their errors.
 */
#include <gtest/gtest.h>

#include "text/Exception.h"
#include "text/TextFile.h"
#include "tests/support/memory/MemoryPlatform.h"

namespace {

const String kFile = u"C:\\Quenbrook\\Quenbrook.ini";

TEST(NormaliseLineBreaks, EveryKindOfBreakBecomesCrLf)
{
    // CR LF counts as one break, LF CR as two. In "a\r\r\nb\n" the first CR stands alone, the next
    // CR pairs with the LF, and the last LF is a third break.
    const std::pair<String, String> cases[] = {
        {u"", u""},
        {u"no break", u"no break"},
        {u"a\rb", u"a\r\nb"},
        {u"a\nb", u"a\r\nb"},
        {u"a\r\nb", u"a\r\nb"},
        {u"a\n\rb", u"a\r\n\r\nb"},
        {u"a\r\r\nb\n", u"a\r\n\r\nb\r\n"},
        {u"\n\n", u"\r\n\r\n"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_TRUE(NormaliseLineBreaks(in) == out) << ToUtf8(in);
}

struct LoadCase {
    const char* what;
    TEncoding* encoding;
    Bytes data;
    String text;
};

// The encoding is not detected here: FF FE read as UTF-8 is not skipped but becomes two
// replacement characters.
TEST(LoadTextFile, SkipsTheMarkDecodesAndNormalisesLineBreaks)
{
    const LoadCase cases[] = {
        {"UTF-16 LE with mark", TEncoding::Unicode(), {0xFF, 0xFE, 0x2D, 0x4E, 0x0A, 0x00, 0x41, 0x00}, u"\u4E2D\r\nA"},
        {"UTF-16 BE with mark", TEncoding::BigEndianUnicode(), {0xFE, 0xFF, 0x4E, 0x2D, 0x00, 0x0D, 0x00, 0x41},
         u"\u4E2D\r\nA"},
        {"UTF-16 LE without mark", TEncoding::Unicode(), {0x41, 0x00, 0xE9, 0x00}, u"A\u00E9"},
        {"code page 936 with lone CR", TEncoding::ANSI(), {0xD6, 0xD0, 0x0D, 0xCE, 0xC4}, u"\u4E2D\r\n\u6587"},
        {"UTF-8 with mark", TEncoding::UTF8(), {0xEF, 0xBB, 0xBF, 0x61, 0x0A}, u"a\r\n"},
        {"another encoding's mark is text", TEncoding::UTF8(), {0xFF, 0xFE}, u"\uFFFD\uFFFD"},
        {"empty file", TEncoding::ANSI(), {}, u""},
    };
    for (const auto& c : cases) {
        MemoryPlatform platform;
        platform.fs.MakeFile(kFile, 0x20, c.data);
        EXPECT_TRUE(LoadTextFile(kFile, c.encoding) == c.text) << c.what;
    }
}

TEST(SaveTextFile, WritesTheMarkAndExactlyTheText)
{
    MemoryPlatform platform;
    platform.fs.MakeFile(kFile, 0x20, {0xD6, 0xD0});
    SaveTextFile(kFile, u"[Main]\r\nA=\u4E2D", TEncoding::UTF8());
    EXPECT_EQ(platform.fs.Content(kFile),
              (Bytes{0xEF, 0xBB, 0xBF, '[', 'M', 'a', 'i', 'n', ']', 0x0D, 0x0A, 'A', '=', 0xE4, 0xB8, 0xAD}));
    // The second save is 4 bytes over a file of 16, so a leftover tail of the old content would
    // show.
    SaveTextFile(kFile, u"A", TEncoding::BigEndianUnicode());
    EXPECT_EQ(platform.fs.Content(kFile), (Bytes{0xFE, 0xFF, 0x00, 0x41}));
}

TEST(TextFile, AnsiFileConvertedToUtf8KeepsItsText)
{
    MemoryPlatform platform;
    // "[Main]\ncurWxID=中文\n" in code page 936, lone LF breaks.
    platform.fs.MakeFile(kFile, 0x20,
                         {'[', 'M', 'a', 'i', 'n', ']', 0x0A, 'c', 'u', 'r', 'W', 'x', 'I', 'D', '=', 0xD6, 0xD0,
                          0xCE, 0xC4, 0x0A});
    // The load finishes before the save starts, which lets one file be both source and target. Its
    // 20 bytes become 27: three for the mark, one more for each of two breaks and one more for
    // each of two characters.
    SaveTextFile(kFile, LoadTextFile(kFile, TEncoding::ANSI()), TEncoding::UTF8());
    EXPECT_EQ(platform.fs.Content(kFile),
              (Bytes{0xEF, 0xBB, 0xBF, '[', 'M', 'a', 'i', 'n', ']', 0x0D, 0x0A, 'c', 'u', 'r', 'W', 'x', 'I', 'D',
                     '=', 0xE4, 0xB8, 0xAD, 0xE6, 0x96, 0x87, 0x0D, 0x0A}));
}

TEST(TextFile, FailuresAreTheFileErrorsNamingTheFile)
{
    MemoryPlatform platform;
    platform.fs.MakeFile(kFile, 0x21, {'a'});
    platform.fs.SetLocked(kFile, true);
    try {
        LoadTextFile(kFile, TEncoding::ANSI());
        FAIL() << "a locked file was read";
    } catch (const EFOpenError& e) {
        EXPECT_NE(e.Message().find(kFile), String::npos) << e.what();
    }
    // With the lock gone, the file's read-only attribute is what makes the save fail.
    platform.fs.SetLocked(kFile, false);
    try {
        SaveTextFile(kFile, u"b", TEncoding::UTF8());
        FAIL() << "a read-only file was overwritten";
    } catch (const EFCreateError& e) {
        EXPECT_NE(e.Message().find(kFile), String::npos) << e.what();
    }
    // A failed save must not have emptied the file.
    EXPECT_EQ(platform.fs.Content(kFile), Bytes{'a'});
}

}  // namespace
