#include "settings/uCODE_Convert.h"

#include <algorithm>

#include "platform/Services.h"

namespace {

bool IsContinuation(std::uint8_t b) { return (b & 0xC0) == 0x80; }

}  // namespace

TextEncodingCode DetectTextEncoding(const String& FileName)
{
    // 1. A missing file.
    if (!Platform().fs->FileExists(FileName))
        return 0;

    // 2. The whole file, read while other writers are kept out.
    return DetectTextEncoding(Platform().fs->ReadAllBytes(FileName));
}

TextEncodingCode DetectTextEncoding(const Bytes& b)
{
    const std::size_t n = b.size();

    // 3. Byte-order marks, each tested only when the file is long enough for it.
    if (n >= 2 && b[0] == 0xFF && b[1] == 0xFE)
        return 1;
    if (n >= 2 && b[0] == 0xFE && b[1] == 0xFF)
        return 3;
    if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
        return 2;

    // 4. Well-formed UTF-8, plain ASCII and the empty file included.
    if (IsUtf8Bytes(b))
        return 2;

    // 5. UTF-16 without a mark: the first zero byte and the one before it.
    const auto zero = std::find(b.begin(), b.end(), std::uint8_t(0));
    if (zero == b.end())
        return 0;
    // UTF-16 text always has an even number of bytes, so an odd-length file is no UTF-16: it
    // is ANSI text with a stray zero byte, or a damaged file. Read as ANSI, every byte keeps its
    // own character and the ASCII text (the keys) survives the conversion; read as UTF-16,
    // every pair of bytes would merge into one foreign character and nothing would survive.
    if (n % 2 != 0)
        return 0;
    const std::size_t k = std::size_t(zero - b.begin());
    if (k == 0)
        return 3;
    return b[k - 1] < 0x80 ? 1 : 3;
}

bool IsUtf8Bytes(const Bytes& Data)
{
    const std::size_t n = Data.size();
    std::size_t i = 0;
    while (i < n) {
        const std::uint8_t c = Data[i];
        if (c <= 0x7F) {
            i += 1;
        } else if (c <= 0xBF) {
            return false;  // a continuation byte cannot lead
        } else if (c <= 0xDF) {
            if (i + 1 >= n || !IsContinuation(Data[i + 1]))
                return false;
            i += 2;
        } else if (c <= 0xEF) {
            if (i + 2 >= n || !IsContinuation(Data[i + 1]) || !IsContinuation(Data[i + 2]))
                return false;
            i += 3;
        } else if (c <= 0xF4) {
            // Characters beyond U+FFFF (emoji among them). F5 and above would lie past U+10FFFF.
            if (i + 3 >= n || !IsContinuation(Data[i + 1]) || !IsContinuation(Data[i + 2]) ||
                !IsContinuation(Data[i + 3]))
                return false;
            i += 4;
        } else {
            return false;
        }
    }
    return true;
}

bool IsWholeText(const Bytes& Data, TEncoding* Encoding)
{
    const std::size_t start = Encoding->StartsWithPreamble(Data) ? Encoding->Preamble().size() : 0;
    const String text = Encoding->GetString(Data, start);
    // Bytes that start no character decode to a replacement, which encodes to other bytes; so
    // does half a UTF-16 code unit at the end.
    if (Encoding->GetBytes(text) != Bytes(Data.begin() + std::ptrdiff_t(start), Data.end()))
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            ++i;
            continue;
        }
        if (IsHighSurrogate(c) || IsLowSurrogate(c))
            return false;
        // Text has no control characters but the tab and the line and page breaks.
        if (c < 0x20 && !(c >= u'\t' && c <= u'\r'))
            return false;
    }
    return true;
}

TEncoding* EncodingFromCode(std::uint8_t Code)
{
    switch (Code) {
    case 1:
        return TEncoding::Unicode();
    case 2:
        return TEncoding::UTF8();
    case 3:
        return TEncoding::BigEndianUnicode();
    default:
        return TEncoding::ANSI();
    }
}

TEncoding* GetFileEncoding(const String& FileName) { return EncodingFromCode(DetectTextEncoding(FileName)); }
