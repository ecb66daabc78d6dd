// Arbitrary file contents through the encoding classifier and every decoder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "text/Encoding.h"
#include "tests/support/memory/MemoryPlatform.h"
#include "settings/uCODE_Convert.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    MemoryPlatform platform;
    const String file = u"C:\\Quenbrook\\Quenbrook.ini";
    const Bytes bytes(data, data + size);
    platform.fs.MakeFile(file, 0x20, bytes);

    const TextEncodingCode code = DetectTextEncoding(file);
    TEncoding* const encoding = GetFileEncoding(file);
    if (code > 3 || encoding != EncodingFromCode(code))
        std::abort();
    // A mark decides alone, and well-formed UTF-8 is always UTF-8.
    if (IsUtf8Bytes(bytes) && code != 2)
        std::abort();

    for (TEncoding* e : {TEncoding::ANSI(), TEncoding::Unicode(), TEncoding::UTF8(), TEncoding::BigEndianUnicode()}) {
        const String text = e->GetString(bytes, size / 3);
        const Bytes back = e->GetBytes(text);
        // Decoding what was encoded gives the text back for the Unicode encodings.
        if (e != TEncoding::ANSI() && e != TEncoding::UTF8() && e->GetString(back) != text)
            std::abort();
    }
    return 0;
}
