#include "attrs/NewFileMonitor.h"

#include "attrs/AttributeWord.h"
#include "common/uCommon.h"
#include "platform/FileUtils.h"
#include "platform/Services.h"

void ClearReadOnlyOfNewFile(const String& Path, long Event, const String& MonthDir)
{
    FileSystemService& fs = *Platform().fs;
    if (Path.empty())
        return;
    if (!fs.DirectoryExists(MonthDir))
        return;
    if (!SameText(ExtractFileDir(Path), MonthDir))
        return;

    if (Event == SHCNE_CREATE_EVENT) {
        std::uint32_t word = CheckFileAndGetAttributes(Path);
        if (word == INVALID_FILE_ATTRIBUTES_WORD)
            return;  // no word was read, so none may be written
        if (word & FILE_ATTRIBUTE_READONLY_BIT) {
            word &= ~FILE_ATTRIBUTE_READONLY_BIT;
            CheckFilePath(Path);
            fs.SetAttributes(Path, word & kWriteBackMask);
        }
    }
}
