#include "attrs/NewFileMonitor.h"

#include "attrs/AttributeWord.h"
#include "platform/FileUtils.h"
#include "platform/Services.h"

std::optional<String> ClearReadOnlyOfArrival(const String& Path, std::uint32_t lookedAt)
{
    std::uint32_t word = lookedAt != INVALID_FILE_ATTRIBUTES_WORD ? lookedAt : CheckFileAndGetAttributes(Path);
    // No word was read, so none may be written; or there is nothing to clear.
    if (word == INVALID_FILE_ATTRIBUTES_WORD || !(word & FILE_ATTRIBUTE_READONLY_BIT))
        return std::nullopt;
    word &= ~FILE_ATTRIBUTE_READONLY_BIT;
    // A link is not written through: no file of the store, nothing to report.
    if (Platform().fs->SetAttributes(Path, word & kWriteBackMask) != AttributeWrite::Failed)
        return std::nullopt;
    const String why = Platform().fs->LastFailure();
    CheckFilePath(Path);  // gone meanwhile: that is its error, not a refusal
    return why;
}
