/*
 * Each form builds on the one before: the first gives WriteEntry the rule for the new word, the
 * second finds or holds the folder, the third turns the outcome into a reason, an error or
 * nothing.
 */
#include "attrs/ArrivalWrite.h"

#include "attrs/AttributeWord.h"
#include "platform/FileUtils.h"

EntryWriteResult ClearReadOnlyOfEntry(HeldFolder& Folder, const String& Name)
{
    return Folder.WriteEntry(Name, [](std::uint32_t word) {
        // A writable word goes back unmasked: 0x10020 stays, while 0x10021 becomes 0x20.
        return (word & FILE_ATTRIBUTE_READONLY_BIT) ? WordToWrite(word, FILE_ATTRIBUTE_READONLY_BIT, true) : word;
    });
}

EntryWriteResult ClearReadOnlyOfPath(const String& Path, HeldFolder* Folder)
{
    const std::unique_ptr<HeldFolder> held = Folder ? nullptr : Platform().fs->HoldFolder(ExtractFileDir(Path));
    // A folder held here stays held until the write has returned.
    HeldFolder* const folder = Folder ? Folder : held.get();
    return folder ? ClearReadOnlyOfEntry(*folder, LastPathComponent(Path)) : EntryWriteResult{EntryWrite::Gone, String()};
}

std::optional<String> ClearReadOnlyOfArrival(const String& Path)
{
    const EntryWriteResult written = ClearReadOnlyOfPath(Path);
    switch (written.outcome) {
    case EntryWrite::Refused:
        return written.reason;
    case EntryWrite::Gone:
        CheckFilePath(Path);  // gone meanwhile, or its folder: that is its error
        return std::nullopt;
    default:
        return std::nullopt;
    }
}
