#pragma once
// Interface and class IDs written where they are used, from their registry text, so that the
// program needs no import library of GUIDs.
#include <windows.h>

namespace comids {

constexpr unsigned HexDigit(char c)
{
    return c >= '0' && c <= '9' ? unsigned(c - '0') : c >= 'a' && c <= 'f' ? unsigned(c - 'a' + 10) : unsigned(c - 'A' + 10);
}

constexpr unsigned long long Hex(const char* text, int digits)
{
    unsigned long long value = 0;
    for (int i = 0; i < digits; ++i)
        value = value * 16 + HexDigit(text[i]);
    return value;
}

}  // namespace comids

// "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx", without braces.
constexpr GUID MakeGuid(const char (&text)[37])
{
    using comids::Hex;
    return GUID{static_cast<unsigned long>(Hex(text, 8)),
                static_cast<unsigned short>(Hex(text + 9, 4)),
                static_cast<unsigned short>(Hex(text + 14, 4)),
                {static_cast<unsigned char>(Hex(text + 19, 2)), static_cast<unsigned char>(Hex(text + 21, 2)),
                 static_cast<unsigned char>(Hex(text + 24, 2)), static_cast<unsigned char>(Hex(text + 26, 2)),
                 static_cast<unsigned char>(Hex(text + 28, 2)), static_cast<unsigned char>(Hex(text + 30, 2)),
                 static_cast<unsigned char>(Hex(text + 32, 2)), static_cast<unsigned char>(Hex(text + 34, 2))}};
}
