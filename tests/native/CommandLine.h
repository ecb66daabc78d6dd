#pragma once
// The system's command-line splitting (backslashes before quotes, quoted stretches), written from
// its documented rules so that a Run value can be checked without Windows.
#include <vector>

#include "text/Text.h"

inline std::vector<String> SplitCommandLine(const String& line)
{
    std::vector<String> args;
    std::size_t i = 0;
    const std::size_t n = line.size();
    // Argument 0 ends at the first blank outside quotes; quotes only toggle.
    String first;
    bool inQuotes = false;
    for (; i < n && (inQuotes || (line[i] != u' ' && line[i] != u'\t')); ++i) {
        if (line[i] == u'"')
            inQuotes = !inQuotes;
        else
            first += line[i];
    }
    args.push_back(first);
    for (;;) {
        while (i < n && (line[i] == u' ' || line[i] == u'\t'))
            ++i;
        if (i >= n)
            break;
        String arg;
        inQuotes = false;
        while (i < n && (inQuotes || (line[i] != u' ' && line[i] != u'\t'))) {
            std::size_t backslashes = 0;
            while (i < n && line[i] == u'\\') {
                ++backslashes;
                ++i;
            }
            if (i < n && line[i] == u'"') {
                arg.append(backslashes / 2, u'\\');
                if (backslashes % 2 == 1) {
                    arg += u'"';
                } else if (inQuotes && i + 1 < n && line[i + 1] == u'"') {
                    arg += u'"';
                    ++i;
                } else {
                    inQuotes = !inQuotes;
                }
                ++i;
            } else {
                arg.append(backslashes, u'\\');
                if (i < n && (inQuotes || (line[i] != u' ' && line[i] != u'\t')))
                    arg += line[i++];
            }
        }
        args.push_back(arg);
    }
    return args;
}
