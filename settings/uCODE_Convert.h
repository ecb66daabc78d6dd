#pragma once
// Tells which of the four text encodings a file is in: its byte-order mark, else whether it is
// well-formed UTF-8, else where its first zero byte lies.
#include <cstdint>

#include "platform/Encoding.h"
#include "platform/Text.h"

// 0 ANSI, 1 UTF-16 little-endian, 2 UTF-8, 3 UTF-16 big-endian.
using TextEncodingCode = std::uint8_t;

// A missing file is 0. A file that exists but cannot be read throws EFOpenError.
TextEncodingCode DetectTextEncoding(const String& FileName);
// Well-formed UTF-8 of at most three bytes per character; overlong forms and encoded
// surrogates pass. An empty array is well-formed.
bool IsUtf8Bytes(const Bytes& Data);
// 1, 2 and 3 give their encodings; every other code gives ANSI.
TEncoding* EncodingFromCode(std::uint8_t Code);
TEncoding* GetFileEncoding(const String& FileName);
