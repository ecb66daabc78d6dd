#include <gtest/gtest.h>

#include "text/Encoding.h"

namespace {

TEST(TEncoding, EachEncodingIsOneSharedObject)
{
    EXPECT_EQ(TEncoding::ANSI(), TEncoding::ANSI());
    EXPECT_EQ(TEncoding::UTF8(), TEncoding::UTF8());
    EXPECT_NE(TEncoding::Unicode(), TEncoding::BigEndianUnicode());
    EXPECT_NE(TEncoding::ANSI(), TEncoding::UTF8());
}

TEST(TEncoding, Preambles)
{
    EXPECT_EQ(TEncoding::ANSI()->Preamble(), Bytes{});
    EXPECT_EQ(TEncoding::Unicode()->Preamble(), (Bytes{0xFF, 0xFE}));
    EXPECT_EQ(TEncoding::UTF8()->Preamble(), (Bytes{0xEF, 0xBB, 0xBF}));
    EXPECT_EQ(TEncoding::BigEndianUnicode()->Preamble(), (Bytes{0xFE, 0xFF}));
}

TEST(TEncoding, StartsWithPreambleNeedsTheWholeMark)
{
    EXPECT_TRUE(TEncoding::UTF8()->StartsWithPreamble({0xEF, 0xBB, 0xBF}));
    EXPECT_FALSE(TEncoding::UTF8()->StartsWithPreamble({0xEF, 0xBB}));
    EXPECT_FALSE(TEncoding::Unicode()->StartsWithPreamble({0xFE, 0xFF}));
    EXPECT_FALSE(TEncoding::ANSI()->StartsWithPreamble({0xEF, 0xBB, 0xBF}));
}

// "中文 A" in every encoding.
const String kText = u"\u4E2D\u6587 A";

TEST(TEncoding, RoundTripsChineseTextInEveryEncoding)
{
    const std::pair<TEncoding*, Bytes> cases[] = {
        {TEncoding::ANSI(), {0xD6, 0xD0, 0xCE, 0xC4, 0x20, 0x41}},
        {TEncoding::Unicode(), {0x2D, 0x4E, 0x87, 0x65, 0x20, 0x00, 0x41, 0x00}},
        {TEncoding::UTF8(), {0xE4, 0xB8, 0xAD, 0xE6, 0x96, 0x87, 0x20, 0x41}},
        {TEncoding::BigEndianUnicode(), {0x4E, 0x2D, 0x65, 0x87, 0x00, 0x20, 0x00, 0x41}},
    };
    for (const auto& [encoding, bytes] : cases) {
        EXPECT_EQ(encoding->GetBytes(kText), bytes);
        EXPECT_TRUE(encoding->GetString(bytes) == kText);
    }
}

TEST(TEncoding, DecodesFromAnOffset)
{
    const Bytes data{0xFF, 0xFE, 0x41, 0x00, 0x42, 0x00};
    EXPECT_TRUE(TEncoding::Unicode()->GetString(data, 2) == u"AB");
    EXPECT_TRUE(TEncoding::Unicode()->GetString(data, 6).empty());
    EXPECT_TRUE(TEncoding::UTF8()->GetString(data, 99).empty());
}

TEST(TEncoding, Utf16KeepsSurrogatePairs)
{
    const String smile = u"\U0001F600";
    EXPECT_EQ(TEncoding::Unicode()->GetBytes(smile), (Bytes{0x3D, 0xD8, 0x00, 0xDE}));
    EXPECT_TRUE(TEncoding::BigEndianUnicode()->GetString({0xD8, 0x3D, 0xDE, 0x00}) == smile);
}

TEST(TEncoding, MalformedBytesDecodeToReplacementCharacters)
{
    // Half a UTF-16 code unit at the end.
    EXPECT_TRUE(TEncoding::Unicode()->GetString({0x41, 0x00, 0x42}) == u"A\uFFFD");
    EXPECT_TRUE(TEncoding::BigEndianUnicode()->GetString({0x00, 0x41, 0x42}) == u"A\uFFFD");
    // A lone continuation byte and a cut-off lead byte in UTF-8.
    EXPECT_TRUE(TEncoding::UTF8()->GetString({0x41, 0x80, 0x42, 0xE4, 0xB8}) == u"A\uFFFDB\uFFFD\uFFFD");
    // An encoded surrogate is no character, though the detector lets it pass as UTF-8.
    EXPECT_TRUE(TEncoding::UTF8()->GetString({0xED, 0xA0, 0x80, 0x41}) == u"\uFFFDA");
    // 0xFF starts no character of code page 936; a lead byte at the very end has no partner.
    EXPECT_TRUE(TEncoding::ANSI()->GetString({0x41, 0xFF, 0x42}) == u"A\uFFFDB");
    EXPECT_TRUE(TEncoding::ANSI()->GetString({0x41, 0xD6}) == u"A\uFFFD");
}

TEST(TEncoding, AnsiWritesAQuestionMarkForWhatTheCodePageLacks)
{
    // Thai letters and an emoji are not in code page 936 (an emoji is two code units, and
    // Windows writes a '?' for each); a lone surrogate is no character.
    EXPECT_EQ(TEncoding::ANSI()->GetBytes(u"a\u0E01b"), (Bytes{'a', '?', 'b'}));
    EXPECT_EQ(TEncoding::ANSI()->GetBytes(u"a\U0001F600b"), (Bytes{'a', '?', '?', 'b'}));
    EXPECT_EQ(TEncoding::ANSI()->GetBytes(u"a\xD800"), (Bytes{'a', '?'}));
}

TEST(TEncoding, AnsiHandlesTextLongerThanOneConversionBuffer)
{
    String text;
    for (int i = 0; i < 3000; ++i)
        text += u"\u4E2Dx";
    const Bytes bytes = TEncoding::ANSI()->GetBytes(text);
    ASSERT_EQ(bytes.size(), 9000u);
    EXPECT_TRUE(TEncoding::ANSI()->GetString(bytes) == text);
}

}  // namespace
