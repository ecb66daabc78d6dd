#include "attrs/NewFileMonitor.h"

#include "attrs/AttributeWord.h"
#include "platform/FileUtils.h"

EntryWriteResult ClearReadOnlyOfEntry(HeldFolder& Folder, const String& Name)
{
    return Folder.WriteEntry(Name, [](std::uint32_t word) {
        return (word & FILE_ATTRIBUTE_READONLY_BIT) ? WordToWrite(word, FILE_ATTRIBUTE_READONLY_BIT, true) : word;
    });
}

std::optional<String> ClearReadOnlyOfArrival(const String& Path, std::uint32_t lookedAt)
{
    if (lookedAt != INVALID_FILE_ATTRIBUTES_WORD && !(lookedAt & FILE_ATTRIBUTE_READONLY_BIT))
        return std::nullopt;
    const std::unique_ptr<HeldFolder> folder = Platform().fs->HoldFolder(ExtractFileDir(Path));
    const EntryWriteResult written =
        folder ? ClearReadOnlyOfEntry(*folder, LastPathComponent(Path)) : EntryWriteResult{EntryWrite::Gone, String()};
    switch (written.outcome) {
    case EntryWrite::Refused:
        return written.reason;
    case EntryWrite::Gone:
        // Gone meanwhile, or its folder: that is its error. A folder that is a link holds no file
        // of the store: nothing to do.
        CheckFilePath(Path);
        return std::nullopt;
    default:
        return std::nullopt;
    }
}
