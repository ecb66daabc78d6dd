#pragma once
// One text type for the whole program: UTF-16 code units, as Windows keeps them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using String = std::u16string;
using Bytes = std::vector<std::uint8_t>;

std::string ToUtf8(const String& s);
String FromUtf8(std::string_view s);
// Code units two bytes each, low byte first; a lone last byte is no unit and is left out.
String FromUtf16Le(const std::uint8_t* data, std::size_t size);

constexpr bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
constexpr bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
// Each surrogate that is not half of a pair becomes U+FFFD; the text keeps its length.
String ReplaceUnpairedSurrogates(String text);
String IntToStr(long long value);
String UIntToStr(unsigned long long value);

// Only A-Z and a-z change: the program's case rules never touch other letters.
constexpr char16_t AsciiUpper(char16_t c) { return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c; }
constexpr char16_t AsciiLower(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; }
String AsciiLowerCase(String s);

// Without the characters of code 32 or less at the start, the end, or both.
String TrimLeft(const String& s);
String TrimRight(const String& s);
String Trim(const String& s);
// Nothing is left after trimming.
bool IsBlank(const String& s);

String LastPathComponent(const String& path);  // text after the last '\'
String ExtractFileDir(const String& path);     // text before the last '\'
// Path without the characters of Chars at either end. A backslash at its front belongs to it
// ("\\server\share", the current drive's root), and taking it away would leave a path relative
// to the working folder, so the front stops at the first backslash.
String TrimPathChars(const String& Path, const String& Chars);

// Ordinal over UTF-16 code units with only a-z folded onto A-Z; <0, 0 or >0.
int CompareText(const String& a, const String& b);
inline bool SameText(const String& a, const String& b) { return CompareText(a, b) == 0; }
