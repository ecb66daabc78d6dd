#pragma once
// Texts as one line of UTF-8, so that an expectation about a list prints readably.
#include <string>
#include <vector>

#include "text/Text.h"

inline std::string Joined(const std::vector<String>& texts, const char* separator = " | ")
{
    std::string all;
    for (const String& text : texts)
        all += (all.empty() ? "" : separator) + ToUtf8(text);
    return all;
}
