#include "attrs/NewFileMonitor.h"

#include "attrs/AttributeWord.h"
#include "platform/FileUtils.h"
#include "platform/Services.h"

std::optional<String> ClearReadOnlyOfArrival(const String& Path, std::uint32_t lookedAt)
{
    const std::uint32_t read = lookedAt != INVALID_FILE_ATTRIBUTES_WORD ? lookedAt : CheckFileAndGetAttributes(Path);
    // No word was read, so none may be written; or there is nothing to clear.
    if (read == INVALID_FILE_ATTRIBUTES_WORD || !(read & FILE_ATTRIBUTE_READONLY_BIT))
        return std::nullopt;
    // A link is not written through: no file of the store, nothing to report.
    const std::uint32_t word = WordToWrite(read, FILE_ATTRIBUTE_READONLY_BIT, true);
    if (Platform().fs->SetAttributes(Path, word) != AttributeWrite::Failed)
        return std::nullopt;
    const String why = Platform().fs->LastFailure();
    CheckFilePath(Path);  // gone meanwhile: that is its error, not a refusal
    return why;
}
