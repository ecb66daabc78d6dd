/*
 * Implements the encodings as three classes behind TEncoding, with one class serving both UTF-16
 * byte orders through a flag. Each accessor returns the address of a static object made at its
 * first call, so the pointer is the same every time and stays owned here. The classes differ in
 * their preamble and conversions, while StartsWithPreamble works for all of them through the
 * virtual Preamble.
 */
#include "text/Encoding.h"

#include <algorithm>

#include "text/AnsiCodePage.h"

namespace {

class AnsiEncoding final : public TEncoding {
public:
    Bytes Preamble() const override { return {}; }
    String GetString(const Bytes& Data, std::size_t Offset) const override
    {
        // An offset at or past the end gives empty text; without the test the size subtraction
        // would wrap round to a huge number.
        if (Offset >= Data.size())
            return {};
        return AnsiCodePageToText(Data.data() + Offset, Data.size() - Offset);
    }
    Bytes GetBytes(const String& Text) const override { return TextToAnsiCodePage(Text); }
};

class Utf8Encoding final : public TEncoding {
public:
    Bytes Preamble() const override { return {0xEF, 0xBB, 0xBF}; }
    String GetString(const Bytes& Data, std::size_t Offset) const override
    {
        if (Offset >= Data.size())
            return {};
        // An encoded surrogate (ED A0..BF xx) is no character; as Windows does, it decodes to
        // U+FFFD, which is also what it would turn into when the text is written again.
        return ReplaceUnpairedSurrogates(
            FromUtf8(std::string_view(reinterpret_cast<const char*>(Data.data()) + Offset, Data.size() - Offset)));
    }
    Bytes GetBytes(const String& Text) const override
    {
        // Only the text is encoded; the preamble is not put in front.
        const std::string utf8 = ToUtf8(Text);
        return Bytes(utf8.begin(), utf8.end());
    }
};

class Utf16Encoding final : public TEncoding {
public:
    explicit Utf16Encoding(bool bigEndian) : bigEndian_(bigEndian) {}

    Bytes Preamble() const override
    {
        return bigEndian_ ? Bytes{0xFE, 0xFF} : Bytes{0xFF, 0xFE};
    }
    String GetString(const Bytes& Data, std::size_t Offset) const override
    {
        if (Offset >= Data.size())
            return String();
        // The bytes are first read as little-endian. For big-endian data 4E 2D this gives 0x2D4E,
        // and swapping the halves makes it 0x4E2D.
        String text = FromUtf16Le(Data.data() + Offset, Data.size() - Offset);
        if (bigEndian_)
            for (char16_t& unit : text)
                unit = char16_t(unit << 8 | unit >> 8);
        // Half a code unit at the end cannot be a character.
        if ((Data.size() - Offset) % 2 != 0)
            text += u'\uFFFD';
        return text;
    }
    Bytes GetBytes(const String& Text) const override
    {
        Bytes data;
        data.reserve(Text.size() * 2);
        for (const char16_t unit : Text) {
            // U+4E2D is written as 4E 2D in big-endian order and as 2D 4E in little-endian.
            const std::uint8_t high = std::uint8_t(unit >> 8);
            const std::uint8_t low = std::uint8_t(unit & 0xFF);
            data.push_back(bigEndian_ ? high : low);
            data.push_back(bigEndian_ ? low : high);
        }
        return data;
    }

private:
    bool bigEndian_;
};

}  // namespace

TEncoding* TEncoding::ANSI()
{
    static AnsiEncoding encoding;
    return &encoding;
}

TEncoding* TEncoding::Unicode()
{
    static Utf16Encoding encoding(false);
    return &encoding;
}

TEncoding* TEncoding::UTF8()
{
    static Utf8Encoding encoding;
    return &encoding;
}

TEncoding* TEncoding::BigEndianUnicode()
{
    static Utf16Encoding encoding(true);
    return &encoding;
}

bool TEncoding::StartsWithPreamble(const Bytes& Data) const
{
    const Bytes preamble = Preamble();
    // An empty preamble would match any data, so it is ruled out first. The size test must come
    // before std::equal, which reads as many bytes of Data as the preamble has.
    return !preamble.empty() && Data.size() >= preamble.size() &&
           std::equal(preamble.begin(), preamble.end(), Data.begin());
}
