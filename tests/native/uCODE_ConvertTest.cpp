/*
 * Checks how a file's encoding is told from its bytes and how the resulting code is turned into an
 * encoding object. DetectTextEncoding gives 0 for ANSI, 1 for UTF-16 LE, 2 for UTF-8 and 3 for
 * UTF-16 BE; EncodingFromCode maps such a code, and GetFileEncoding gives the encoding for a path.
 * Each test sets up its own in-memory platform before the file is looked at.
 */
#include <gtest/gtest.h>

#include "text/Exception.h"
#include "tests/support/memory/MemoryPlatform.h"
#include "settings/uCODE_Convert.h"

namespace {

const String kFile = u"C:\\Quenbrook\\Quenbrook.ini";

struct DetectCase {
    const char* what;
    Bytes data;
    TextEncodingCode code;
};

// A mark decides first, whatever follows it. Next comes UTF-8: a lead byte with enough
// continuation bytes is sufficient, so overlong forms and surrogates pass, and so does 41 00 42
// 00. Content that fails this can still be UTF-16 if its length is even and it holds a zero byte;
// otherwise it is ANSI. The place of the first zero is not the whole rule: 41 00 E9 00 and E9 00
// 41 00 both have it at index 1 but give 1 and 3.
const DetectCase kDetectCases[] = {
    {"empty file", {}, 2},
    {"UTF-16 LE mark alone", {0xFF, 0xFE}, 1},
    {"UTF-16 BE mark alone", {0xFE, 0xFF}, 3},
    {"UTF-8 mark before bytes that are not UTF-8", {0xEF, 0xBB, 0xBF, 0xFF, 0x00, 0xC3}, 2},
    {"LE mark decides over what follows", {0xFF, 0xFE, 0x00, 0x41, 0x00}, 1},
    {"single FF", {0xFF}, 0},
    {"EF BB, too short for the UTF-8 mark", {0xEF, 0xBB}, 0},
    {"pure ASCII", {'[', 'M', 'a', 'i', 'n', ']', '\r', '\n'}, 2},
    {"two-byte character then ASCII", {0xC3, 0xA9, 0x41}, 2},
    {"three-byte character", {0xE4, 0xB8, 0xAD}, 2},
    {"third byte not a continuation", {0xE4, 0xB8, 0x41}, 0},
    {"lead byte as the last byte", {0x41, 0xC3}, 0},
    {"three-byte lead with one byte left", {0x41, 0xE4, 0xB8}, 0},
    {"four-byte character", {0xF0, 0x9F, 0x98, 0x80}, 2},
    {"four-byte character among others", {0x3B, 0xE5, 0xA4, 0x87, 0x20, 0xF0, 0x9F, 0x98, 0x80, 0x0D, 0x0A}, 2},
    {"four-byte lead with two bytes left", {0x41, 0xF0, 0x9F, 0x98}, 0},
    {"four-byte lead, third byte not a continuation", {0xF0, 0x9F, 0x41, 0x80}, 0},
    {"F5 leads nothing", {0xF5, 0x80, 0x80, 0x80}, 0},
    {"continuation byte leading", {0x41, 0x80}, 0},
    {"code page 936 text", {0xD6, 0xD0, 0xCE, 0xC4}, 0},
    {"overlong two-byte form counts as UTF-8", {0xC0, 0x80}, 2},
    {"overlong three-byte form counts as UTF-8", {0xE0, 0x80, 0x80}, 2},
    {"encoded surrogate counts as UTF-8", {0xED, 0xA0, 0x80}, 2},
    {"UTF-16 LE below U+0080 is well-formed UTF-8", {0x41, 0x00, 0x42, 0x00}, 2},
    {"UTF-16 LE A and e-acute", {0x41, 0x00, 0xE9, 0x00}, 1},
    {"UTF-16 LE e-acute and A", {0xE9, 0x00, 0x41, 0x00}, 3},
    {"UTF-16 BE without mark", {0x00, 0xE9, 0x00, 0x41}, 3},
    {"only the first zero byte counts", {0xE9, 0x41, 0x00, 0xFF, 0xFF, 0x00}, 1},
    {"odd length with a zero byte is ANSI", {0xE9, 0x00, 0x41}, 0},
    {"odd length, zero first", {0x00, 0xE9, 0x00, 0x41, 0xE9}, 0},
};

TEST(DetectTextEncoding, ClassifiesEveryKindOfContent)
{
    for (const auto& c : kDetectCases) {
        MemoryPlatform platform;
        platform.fs.MakeFile(kFile, 0x20, c.data);
        EXPECT_EQ(DetectTextEncoding(kFile), c.code) << c.what;
    }
}

// A missing file gives 0, while an empty one gives 2, so the two must not be treated alike.
TEST(DetectTextEncoding, MissingFileIsAnsiAndNotAnError)
{
    MemoryPlatform platform;
    platform.fs.MakeDir(u"C:\\Quenbrook");
    EXPECT_EQ(DetectTextEncoding(kFile), 0);
    EXPECT_EQ(GetFileEncoding(kFile), TEncoding::ANSI());
}

TEST(DetectTextEncoding, FolderOfThatNameIsNoFile)
{
    MemoryPlatform platform;
    platform.fs.MakeDir(kFile);
    EXPECT_EQ(DetectTextEncoding(kFile), 0);
}

// The target starts with the LE mark, so 1 can come only from its content; a link taken for a
// missing file would give 0.
TEST(DetectTextEncoding, LinkToAFileIsReadThroughToItsTarget)
{
    MemoryPlatform platform;
    platform.fs.MakeFile(u"C:\\Elsewhere\\real.ini", 0x20, {0xFF, 0xFE, 0x41, 0x00});
    platform.fs.MakeLink(kFile, u"C:\\Elsewhere\\real.ini", false);
    EXPECT_EQ(DetectTextEncoding(kFile), 1);
}

// A file that exists but cannot be opened raises, where a missing one quietly counts as ANSI.
// GetFileEncoding lets the same error through.
TEST(DetectTextEncoding, LockedFileFailsWithOpenErrorNamingIt)
{
    MemoryPlatform platform;
    platform.fs.MakeFile(kFile, 0x20, {'a'});
    platform.fs.SetLocked(kFile, true);
    try {
        DetectTextEncoding(kFile);
        FAIL() << "a locked file was read";
    } catch (const EFOpenError& e) {
        EXPECT_NE(e.Message().find(kFile), String::npos) << e.what();
    }
    EXPECT_THROW(GetFileEncoding(kFile), EFOpenError);
}

TEST(EncodingFromCode, MapsTheThreeCodesAndEverythingElseToAnsi)
{
    EXPECT_EQ(EncodingFromCode(0), TEncoding::ANSI());
    EXPECT_EQ(EncodingFromCode(1), TEncoding::Unicode());
    EXPECT_EQ(EncodingFromCode(2), TEncoding::UTF8());
    EXPECT_EQ(EncodingFromCode(3), TEncoding::BigEndianUnicode());
    // The counter is an int because an 8-bit one would wrap from 255 to 0 and the loop would not
    // end.
    for (int code = 4; code <= 255; ++code)
        EXPECT_EQ(EncodingFromCode(std::uint8_t(code)), TEncoding::ANSI()) << code;
}

// The comparison is of pointers, so the very object that the TEncoding function returns is
// expected, not an equivalent one.
TEST(GetFileEncoding, GivesTheSharedEncodingOfTheDetectedCode)
{
    const std::pair<Bytes, TEncoding*> cases[] = {
        {{0xD6, 0xD0, 0xCE, 0xC4}, TEncoding::ANSI()},
        {{0xFF, 0xFE, 0x41, 0x00}, TEncoding::Unicode()},
        {{0xEF, 0xBB, 0xBF}, TEncoding::UTF8()},
        {{0xFE, 0xFF, 0x00, 0x41}, TEncoding::BigEndianUnicode()},
    };
    for (const auto& [data, encoding] : cases) {
        MemoryPlatform platform;
        platform.fs.MakeFile(kFile, 0x20, data);
        EXPECT_EQ(GetFileEncoding(kFile), encoding);
    }
}

}  // namespace
