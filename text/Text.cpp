/*
 * Converts text between UTF-16, UTF-8 and little-endian bytes, and supplies the number, trimming,
 * path and comparison helpers. No function keeps state: each works on its arguments and returns a
 * new value. The surrogate tests and ASCII folding come from the header and are shared by the
 * converters and CompareText. Letters outside A-Z and a-z keep their case throughout.
 */
#include "text/Text.h"

#include <algorithm>

std::string ToUtf8(const String& s)
{
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t c = s[i];
        if (IsHighSurrogate(s[i]) && i + 1 < s.size() && IsLowSurrogate(s[i + 1])) {
            // Each half carries ten bits above 0x10000: D83D DE00 gives 0x10000 + (0x3D << 10) +
            // 0x200 = U+1F600.
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (IsHighSurrogate(s[i]) || IsLowSurrogate(s[i])) {
            c = 0xFFFD;  // an unpaired surrogate has no UTF-8 form
        }
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            // U+00E9 becomes C3 A9: the top bits go into the lead byte, the low six into the
            // continuation byte.
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

String FromUtf8(std::string_view s)
{
    String out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // These values stand when no branch below matches, so a stray byte or a cut sequence costs
        // one U+FFFD and decoding resumes at the very next byte.
        char32_t cp = 0xFFFD;
        std::size_t len = 1;
        // The bound is tested before the byte is read, and bits(k) is used only after cont(k) has
        // held, so a sequence cut off by the end is not read past it.
        auto cont = [&](std::size_t k) {
            return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
        };
        auto bits = [&](std::size_t k) { return char32_t(static_cast<unsigned char>(s[i + k]) & 0x3F); };
        if (c < 0x80) {
            cp = c;
        } else if (c >= 0xC2 && c < 0xE0 && cont(1)) {
            // C0 and C1 are no lead bytes here: they could only spell values below 0x80 in two
            // bytes.
            cp = ((c & 0x1F) << 6) | bits(1);
            len = 2;
        } else if (c >= 0xE0 && c < 0xF0 && cont(1) && cont(2)) {
            cp = ((c & 0x0F) << 12) | (bits(1) << 6) | bits(2);
            len = 3;
        } else if (c >= 0xF0 && c < 0xF5 && cont(1) && cont(2) && cont(3)) {
            cp = ((c & 0x07) << 18) | (bits(1) << 12) | (bits(2) << 6) | bits(3);
            len = 4;
        }
        if (cp >= 0x10000 && cp <= 0x10FFFF) {
            cp -= 0x10000;
            out += char16_t(0xD800 + (cp >> 10));
            out += char16_t(0xDC00 + (cp & 0x3FF));
        } else {
            // F4 90 80 80 decodes to 0x110000, past the last code point, and gives one U+FFFD for
            // all four bytes.
            out += char16_t(cp > 0x10FFFF ? 0xFFFD : cp);
        }
        i += len;
    }
    return out;
}

String UIntToStr(unsigned long long value)
{
    String digits;
    // The body runs once even for 0, which gives "0" and not an empty string.
    do {
        digits.insert(digits.begin(), char16_t(u'0' + value % 10));
        value /= 10;
    } while (value != 0);
    return digits;
}

String IntToStr(long long value)
{
    // The negation is done unsigned because the lowest long long has no positive counterpart;
    // modulo 2^64 it still comes out as 2^63.
    if (value < 0)
        return u"-" + UIntToStr(0ULL - static_cast<unsigned long long>(value));
    return UIntToStr(static_cast<unsigned long long>(value));
}

String AsciiLowerCase(String s)
{
    for (auto& c : s)
        c = AsciiLower(c);
    return s;
}

namespace {
// Takes in tabs, line breaks and NUL as well as the space, but not wider blanks such as U+00A0.
bool IsTrimmed(char16_t c) { return c <= 32; }
}  // namespace

String TrimLeft(const String& s)
{
    std::size_t start = 0;
    while (start < s.size() && IsTrimmed(s[start]))
        ++start;
    return s.substr(start);
}

String TrimRight(const String& s)
{
    std::size_t end = s.size();
    while (end > 0 && IsTrimmed(s[end - 1]))
        --end;
    return s.substr(0, end);
}

String Trim(const String& s) { return TrimLeft(TrimRight(s)); }

bool IsBlank(const String& s) { return TrimLeft(s).empty(); }

String LastPathComponent(const String& path)
{
    // Only a backslash separates; a path ending in one gives an empty string.
    const std::size_t at = path.rfind(u'\\');
    return at == String::npos ? path : path.substr(at + 1);
}

String ExtractFileDir(const String& path)
{
    // The backslash itself is dropped, so "C:\a" gives "C:"; a path without one gives an empty
    // string.
    const std::size_t at = path.rfind(u'\\');
    return at == String::npos ? String() : path.substr(0, at);
}

String FromUtf16Le(const std::uint8_t* data, std::size_t size)
{
    String text(size / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = char16_t(data[2 * i] | data[2 * i + 1] << 8);
    return text;
}

String ReplaceUnpairedSurrogates(String text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Stepping over the low half keeps it from being taken for an unpaired one on the next
        // turn. Units are replaced one for one, which TPerlRegEx::Match needs to cut groups from
        // the original text by offset.
        if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]))
            ++i;
        else if (IsHighSurrogate(text[i]) || IsLowSurrogate(text[i]))
            text[i] = u'\uFFFD';
    }
    return text;
}

String TrimPathChars(const String& Path, const String& Chars)
{
    auto inSet = [&](char16_t c) { return Chars.find(c) != String::npos; };
    std::size_t first = 0;
    std::size_t last = Path.size();
    while (first < last && Path[first] != u'\\' && inSet(Path[first]))
        ++first;
    while (last > first && inSet(Path[last - 1]))
        --last;
    return Path.substr(first, last - first);
}

int CompareText(const String& a, const String& b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t x = AsciiUpper(a[i]);
        const char16_t y = AsciiUpper(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    // With an equal common part the shorter text comes first, so "ab" sorts before "ABC".
    return a.size() < b.size() ? -1 : 1;
}
