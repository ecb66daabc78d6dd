#pragma once
// Tells which of the four text encodings a file is in: its byte-order mark, else whether it is
// well-formed UTF-8, else where its first zero byte lies.
#include <cstdint>

#include "text/Encoding.h"
#include "text/Text.h"

// 0 ANSI, 1 UTF-16 little-endian, 2 UTF-8, 3 UTF-16 big-endian.
using TextEncodingCode = std::uint8_t;

// A missing file is 0. A file that exists but cannot be read throws EFOpenError.
TextEncodingCode DetectTextEncoding(const String& FileName);
// The same of a file's bytes already read.
TextEncodingCode DetectTextEncoding(const Bytes& b);
// Well-formed UTF-8 of one to four bytes per character; overlong forms and encoded surrogates
// pass. An empty array is well-formed.
bool IsUtf8Bytes(const Bytes& Data);
// Whether Data is text in Encoding that a conversion carries whole: after the encoding's
// byte-order mark, every byte belongs to a character that encodes back to the same bytes, no
// surrogate stands alone, and no control character but the tab and the line and page breaks
// appears. Binary content and damaged UTF-16 are not.
bool IsWholeText(const Bytes& Data, TEncoding* Encoding);
// 1, 2 and 3 give their encodings; every other code gives ANSI.
TEncoding* EncodingFromCode(std::uint8_t Code);
TEncoding* GetFileEncoding(const String& FileName);
