#pragma once
// The classic text-file reader: the system's ANSI code page, lines ending at LF or CR LF, a CR
// not followed by LF dropped, byte 1A ending the file, no byte-order mark recognised.
#include <cstddef>

#include "text/Text.h"

class TClassicTextReader {
public:
    // Raises EInOutError when the file cannot be opened or read.
    explicit TClassicTextReader(const String& path);
    bool ReadLine(String& line);  // false at the end of the file

private:
    Bytes data_;
    std::size_t at_ = 0;
};
