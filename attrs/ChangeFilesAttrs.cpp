#include "attrs/ChangeFilesAttrs.h"

#include "attrs/AttributeWord.h"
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
    const std::uint32_t read = CheckFileAndGetAttributes(file);
    if (read == INVALID_FILE_ATTRIBUTES_WORD)
        return false;
    const std::uint32_t word = (clear ? (read & ~mask) : (read | mask)) & kWriteBackMask;
    // The word on disk already: writing it would change nothing. The file still counts.
    if (word == read)
        return true;
    // The write is the second check: a file that is still there takes it. Only a write that fails
    // sends us back to the path, to name the file that went away; a write refused for any other
    // reason (access, sharing) goes unreported, and the file counts. A link is never written
    // through, and is no file of the store.
    const AttributeWrite written = Platform().fs->SetAttributes(file, word);
    if (written == AttributeWrite::Failed)
        CheckFilePath(file);
    return written != AttributeWrite::Link;
}

}  // namespace

BatchCounts ChangeFilesAttrs(const std::vector<String>& Folders, std::uint32_t Mask, bool Clear,
                             BatchProgress& Progress)
{
    BatchCounts counts;
    if (Folders.empty())
        return counts;
    Progress.Begin(Folders.size());
    for (std::size_t index = 0; index < Folders.size(); ++index) {
        const String folder = TrimPathChars(Folders[index], u" \\");
        if (!Platform().fs->PlainFolderExists(folder))
            continue;
        ++counts.folders;
        const std::vector<String> files = FilesOrNone(folder);
        Progress.Folder(index, files.size());
        for (const String& file : files) {
            if (ChangeFile(file, Mask, Clear))
                ++counts.files;
            Progress.File();
        }
    }
    Progress.End();
    return counts;
}
