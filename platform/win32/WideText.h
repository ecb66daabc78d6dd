#pragma once
// String <-> wchar_t at the edge of the Win32 backend. On Windows wchar_t is a UTF-16 code unit,
// so the conversion is a plain copy of the units.
#include <string>

#include "text/Text.h"

static_assert(sizeof(wchar_t) == sizeof(char16_t), "the Win32 backend needs a 16-bit wchar_t");

inline std::wstring W(const String& s) { return std::wstring(s.begin(), s.end()); }

inline String S(const wchar_t* p)
{
    if (!p)
        return String();
    return String(reinterpret_cast<const char16_t*>(p));
}

inline String S(const std::wstring& s) { return String(s.begin(), s.end()); }
