#include "attrs/NewFileMonitor.h"

#include "attrs/AttributeWord.h"
#include "platform/FileUtils.h"
#include "platform/Services.h"

void ClearReadOnlyOfArrival(const String& Path)
{
    std::uint32_t word = CheckFileAndGetAttributes(Path);
    if (word == INVALID_FILE_ATTRIBUTES_WORD)
        return;  // no word was read, so none may be written
    if (word & FILE_ATTRIBUTE_READONLY_BIT) {
        word &= ~FILE_ATTRIBUTE_READONLY_BIT;
        CheckFilePath(Path);
        Platform().fs->SetAttributes(Path, word & kWriteBackMask);
    }
}
