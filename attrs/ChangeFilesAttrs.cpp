#include "attrs/ChangeFilesAttrs.h"

#include "attrs/AttributeWord.h"
#include "common/uCommon.h"
#include "platform/Exception.h"
#include "platform/FileUtils.h"
#include "platform/Services.h"

namespace {

std::vector<String> FilesOrNone(const String& folder)
{
    try {
        return GetFiles(folder);
    } catch (const Exception&) {
        return {};
    }
}

// One file's round trip; false when its word could not be read, so that nothing derived from
// a failed read is ever written.
bool ChangeFile(const String& file, std::uint32_t mask, bool clear)
{
    FileSystemService& fs = *Platform().fs;
    std::uint32_t word = CheckFileAndGetAttributes(file);
    if (word == INVALID_FILE_ATTRIBUTES_WORD)
        return false;
    word = clear ? (word & ~mask) : (word | mask);
    CheckFilePath(file);
    fs.SetAttributes(file, word & kWriteBackMask);
    return true;
}

}  // namespace

BatchCounts ChangeFilesAttrs(const String& FolderList, std::uint32_t Mask, bool Clear)
{
    BatchCounts counts;
    if (FolderList.empty())
        return counts;
    for (const String& piece : SplitAt(FolderList, u'|')) {
        const String folder = TrimChars(piece, u" \\", false);
        if (!Platform().fs->DirectoryExists(folder))
            continue;
        ++counts.folders;
        for (const String& file : FilesOrNone(folder))
            if (ChangeFile(file, Mask, Clear))
                ++counts.files;
    }
    return counts;
}
