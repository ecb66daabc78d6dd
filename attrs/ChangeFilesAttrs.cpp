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

enum class Outcome { Unread, Done, Refused, Link };

// One file's round trip. Nothing derived from a failed read is ever written, and a file counts as
// done only when its word now holds what was asked: a write the file system refuses (access,
// sharing, a file it keeps unchangeable) is a refusal, not a success.
Outcome ChangeFile(const String& file, std::uint32_t mask, bool clear, Refusals& refused)
{
    const std::uint32_t read = CheckFileAndGetAttributes(file);
    if (read == INVALID_FILE_ATTRIBUTES_WORD)
        return Outcome::Unread;
    const std::uint32_t word = WordToWrite(read, mask, clear);
    // The word on disk already: writing it would change nothing.
    if (word == read)
        return Outcome::Done;
    // A link is never written through, and is no file of the store.
    const AttributeWrite written = Platform().fs->SetAttributes(file, word);
    if (written == AttributeWrite::Written)
        return Outcome::Done;
    if (written == AttributeWrite::Link)
        return Outcome::Link;
    // The reason first: the look at the path that names a file gone away comes after.
    const String why = Platform().fs->LastFailure();
    CheckFilePath(file);
    refused.Add(file, why);
    return Outcome::Refused;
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
            if (ChangeFile(file, Mask, Clear, counts.refused) == Outcome::Done)
                ++counts.files;
            Progress.File();
        }
    }
    Progress.End();
    return counts;
}

String BatchSummaryText(const BatchCounts& counts)
{
    String text = u"已处理 \r\r文件夹：" + IntToStr(counts.folders) + u" 个\r文件：" + IntToStr(counts.files) + u" 个文件";
    const Refusals& refused = counts.refused;
    if (refused.count == 0)
        return text;
    text += u"\r\r" + IntToStr(refused.count) + u" 个文件无法修改：";
    for (const String& path : refused.first)
        text += u"\r" + LastPathComponent(path);
    if (refused.count > static_cast<std::int32_t>(refused.first.size()))
        text += u"\r……";
    if (!refused.reason.empty())
        text += u"\r原因：" + refused.reason;
    return text;
}
