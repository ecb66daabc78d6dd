/*
 * Reads the whole file at construction, cuts it at the first byte 1A, and hands out the rest line
 * by line as ReadLine moves its position forward.
 */
#include "text/ClassicTextReader.h"

#include <algorithm>

#include "text/Encoding.h"
#include "text/Exception.h"
#include "text/TextFile.h"

TClassicTextReader::TClassicTextReader(const String& path)
{
    try {
        data_ = ReadWholeFile(path);
    } catch (const Exception& error) {
        throw EInOutError(error.Message());
    }
    const auto end = std::find(data_.begin(), data_.end(), std::uint8_t{0x1A});
    data_.erase(end, data_.end());
}

bool TClassicTextReader::ReadLine(String& line)
{
    // An LF as the last byte starts no further line: "a", LF, "b", LF gives two lines.
    if (at_ >= data_.size())
        return false;
    Bytes bytes;
    while (at_ < data_.size() && data_[at_] != 0x0A) {
        if (data_[at_] != 0x0D)
            bytes.push_back(data_[at_]);
        ++at_;
    }
    if (at_ < data_.size())
        ++at_;  // the LF
    line = TEncoding::ANSI()->GetString(bytes);
    return true;
}
