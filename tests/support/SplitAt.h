#pragma once
#include <vector>

#include "text/Text.h"

// Splits at every occurrence of the delimiter and nowhere else; nothing is trimmed.
inline std::vector<String> SplitAt(const String& s, char16_t delimiter)
{
    std::vector<String> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = s.find(delimiter, start);
        if (at == String::npos) {
            parts.push_back(s.substr(start));
            return parts;
        }
        parts.push_back(s.substr(start, at - start));
        start = at + 1;
    }
}
