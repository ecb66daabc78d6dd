/*
 * Converts between bytes and UTF-16 text through one class per encoding behind TEncoding. The
 * static accessors hand out shared objects that callers must not delete. Preambles stay apart from
 * the conversion: GetBytes does not write one and GetString does not skip one, so a caller tests
 * StartsWithPreamble and passes the preamble's length as Offset.
 */
#include "platform/Encoding.h"

#include <algorithm>

#include "platform/AnsiCodePage.h"

namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

class AnsiEncoding final : public TEncoding {
public:
    Bytes Preamble() const override { return {}; }
    String GetString(const Bytes& Data, std::size_t Offset) const override
    {
        // Must come before the subtraction below, which is unsigned and would wrap to a huge
        // length for an offset past the end.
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
        String text =
            FromUtf8(std::string_view(reinterpret_cast<const char*>(Data.data()) + Offset, Data.size() - Offset));
        // An encoded surrogate (ED A0..BF xx) is no character; as Windows does, it decodes to
        // U+FFFD, which is also what it would turn into when the text is written again.
        for (std::size_t i = 0; i < text.size(); ++i) {
            // A high unit directly followed by a low one is a valid pair, and the extra step skips
            // its second half. D83D DE00 stays as it is, while D83D 0041 becomes FFFD 0041.
            if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]))
                ++i;
            else if (IsHighSurrogate(text[i]) || IsLowSurrogate(text[i]))
                text[i] = u'\uFFFD';
        }
        return text;
    }
    Bytes GetBytes(const String& Text) const override
    {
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
        String text;
        if (Offset >= Data.size())
            return text;
        // Seven bytes read from offset 2 leave five: two whole units and one odd byte. The extra
        // unit reserved below is room for the U+FFFD that stands for that byte.
        const std::size_t units = (Data.size() - Offset) / 2;
        text.reserve(units + 1);
        for (std::size_t i = 0; i < units; ++i) {
            const std::uint8_t first = Data[Offset + 2 * i];
            const std::uint8_t second = Data[Offset + 2 * i + 1];
            // The bytes 4E 2D give U+4E2D in big-endian order and U+2D4E in little-endian order.
            text += bigEndian_ ? char16_t(first << 8 | second) : char16_t(second << 8 | first);
        }
        // Half a code unit at the end cannot be a character.
        if ((Data.size() - Offset) % 2 != 0)
            text += u'\uFFFD';
        return text;
    }
    Bytes GetBytes(const String& Text) const override
    {
        Bytes data;
        data.reserve(Text.size() * 2);
        // Units are written one by one without looking at pairs, so a lone surrogate goes out
        // unchanged, unlike in UTF-8.
        for (const char16_t unit : Text) {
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
    // An empty preamble would match every input, so an encoding without one, such as ANSI, answers
    // false. The size test has to precede std::equal, which reads as many bytes of Data as the
    // preamble holds.
    return !preamble.empty() && Data.size() >= preamble.size() &&
           std::equal(preamble.begin(), preamble.end(), Data.begin());
}
