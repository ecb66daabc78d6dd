// The native build has no "active code page"; it converts with iconv as code page 936 (GBK),
// the code page of the Chinese Windows installations the program is written for.
#include <iconv.h>

#include <cerrno>

#include "text/AnsiCodePage.h"
#include "text/Exception.h"

namespace {

constexpr const char* kCodePage = "CP936";

class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from))
    {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw EEncodingError(u"No conversion between code page 936 and UTF-16 is available");
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts as much as it can into out; returns false with errno set when it stops early.
    bool Step(char*& in, std::size_t& inLeft, Bytes& out)
    {
        char buffer[1024];
        char* at = buffer;
        std::size_t room = sizeof buffer;
        const std::size_t result = iconv(cd_, &in, &inLeft, &at, &room);
        out.insert(out.end(), buffer, at);
        return result != static_cast<std::size_t>(-1);
    }

private:
    iconv_t cd_;
};

}  // namespace

String AnsiCodePageToText(const std::uint8_t* data, std::size_t size)
{
    Converter converter("UTF-16LE", kCodePage);
    // iconv's interface is not const-correct; it only reads the input.
    char* in = reinterpret_cast<char*>(const_cast<std::uint8_t*>(data));
    std::size_t inLeft = size;
    Bytes utf16;
    utf16.reserve(size * 2);
    String text;
    auto flush = [&] {
        text += FromUtf16Le(utf16.data(), utf16.size());
        utf16.clear();
    };
    while (inLeft > 0) {
        if (converter.Step(in, inLeft, utf16) || errno == E2BIG)
            continue;
        // A byte that starts no character (or a lead byte cut off at the end): replace it and
        // go on with the next one, as Windows does.
        flush();
        text += u'\uFFFD';
        ++in;
        --inLeft;
    }
    flush();
    return text;
}

Bytes TextToAnsiCodePage(const String& text)
{
    Converter converter(kCodePage, "UTF-16LE");
    Bytes utf16;
    utf16.reserve(text.size() * 2);
    for (const char16_t unit : text) {
        utf16.push_back(std::uint8_t(unit & 0xFF));
        utf16.push_back(std::uint8_t(unit >> 8));
    }
    char* in = reinterpret_cast<char*>(utf16.data());
    std::size_t inLeft = utf16.size();
    Bytes out;
    out.reserve(text.size() * 2);
    while (inLeft > 0) {
        if (converter.Step(in, inLeft, out) || errno == E2BIG)
            continue;
        // A character the code page lacks: '?' for each of its code units, as Windows writes
        // two for a character outside the Basic Multilingual Plane.
        out.push_back('?');
        in += 2;
        inLeft -= 2;
    }
    return out;
}
