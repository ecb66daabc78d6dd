#include "attrs/ChangeFilesAttrs.h"

#include <memory>

#include "attrs/AttributeWord.h"
#include "platform/Services.h"

namespace {

// What the held folder lists as files: no folder, no link as far as the listing shows one.
std::vector<DirEntry> ListedFiles(HeldFolder& folder)
{
    std::vector<DirEntry> files;
    for (DirEntry& entry : folder.Entries())
        if (!entry.IsDotEntry() && !entry.IsDirectory() && !entry.IsLink())
            files.push_back(std::move(entry));
    return files;
}

// One file's turn. The listing's word is the read: a file that holds what is asked already is not
// opened. Otherwise the word written is made from the one its own handle reads, never from the
// listing's, so a change another program made since is kept.
void ChangeFile(HeldFolder& folder, const String& folderPath, const DirEntry& file, const WordChange& change,
                BatchCounts& counts)
{
    if (change(file.attributes) == file.attributes) {
        ++counts.files;
        return;
    }
    const EntryWriteResult written = folder.WriteEntry(file.name, change);
    switch (written.outcome) {
    case EntryWrite::Done:
        ++counts.files;
        break;
    case EntryWrite::Gone:
        ++counts.gone;
        break;
    case EntryWrite::Link:  // no file of the store
        break;
    case EntryWrite::Refused:
        counts.refused.Add(folderPath + u"\\" + file.name, written.reason);
        break;
    }
}

}  // namespace

void Refusals::Add(const String& path, const String& why)
{
    if (count == 0)
        reason = why;
    ++count;
    if (first.size() < kNamed)
        first.push_back(path);
}

String Refusals::NamesText(const String& lineBreak) const
{
    String text;
    for (const String& path : first)
        text += lineBreak + LastPathComponent(path);
    if (count > static_cast<std::int32_t>(first.size()))
        text += lineBreak + u"……";
    if (!reason.empty())
        text += lineBreak + u"原因：" + reason;
    return text;
}

BatchCounts ChangeFilesAttrs(const std::vector<String>& Folders, std::uint32_t Mask, bool Clear,
                             BatchProgress& Progress)
{
    BatchCounts counts;
    if (Folders.empty())
        return counts;
    const WordChange change = [Mask, Clear](std::uint32_t word) { return WordToWrite(word, Mask, Clear); };
    Progress.Begin(Folders.size());
    for (std::size_t index = 0; index < Folders.size(); ++index) {
        const String folder = TrimPathChars(Folders[index], u" \\");
        const std::unique_ptr<HeldFolder> held = folder.empty() ? nullptr : Platform().fs->HoldFolder(folder);
        if (!held)
            continue;
        ++counts.folders;
        const std::vector<DirEntry> files = ListedFiles(*held);
        Progress.Folder(index, files.size());
        for (const DirEntry& file : files) {
            ChangeFile(*held, folder, file, change, counts);
            Progress.File();
        }
    }
    Progress.End();
    return counts;
}

String BatchSummaryText(const BatchCounts& counts)
{
    String text = u"已处理 \r\r文件夹：" + IntToStr(counts.folders) + u" 个\r文件：" + IntToStr(counts.files) + u" 个文件";
    if (counts.refused.count > 0)
        text += u"\r\r" + IntToStr(counts.refused.count) + u" 个文件无法修改：" + counts.refused.NamesText(u"\r");
    if (counts.gone > 0)
        text += u"\r\r" + IntToStr(counts.gone) + u" 个文件在处理时已不存在";
    return text;
}
