#pragma once
// The four text encodings the program knows. There is exactly one object of each, so callers
// compare encodings by identity.
#include <cstddef>

#include "text/Text.h"

class TEncoding {
public:
    static TEncoding* ANSI();              // the system's active ANSI code page
    static TEncoding* Unicode();           // UTF-16, little-endian
    static TEncoding* UTF8();
    static TEncoding* BigEndianUnicode();  // UTF-16, big-endian

    TEncoding(const TEncoding&) = delete;
    TEncoding& operator=(const TEncoding&) = delete;

    // The byte-order mark that starts a file in this encoding; empty for ANSI.
    virtual Bytes Preamble() const = 0;
    // Decodes Data from Offset to its end. Malformed input never fails: what cannot be decoded
    // becomes U+FFFD (or the system's default character for ANSI).
    virtual String GetString(const Bytes& Data, std::size_t Offset = 0) const = 0;
    virtual Bytes GetBytes(const String& Text) const = 0;

    // True when Data starts with this encoding's preamble (never for ANSI).
    bool StartsWithPreamble(const Bytes& Data) const;

protected:
    TEncoding() = default;
    virtual ~TEncoding() = default;
};
