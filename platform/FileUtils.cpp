/*
 * Checks paths and lists folders through the file-system service, turning what it answers into
 * typed exceptions. The form of a path is checked before the disk is asked, and a missing file is
 * looked into further only to choose its error. The whole-file functions at the end go straight to
 * the service without these checks.
 */
#include "platform/FileUtils.h"

#include "text/Exception.h"
#include "text/TextFile.h"
#include "platform/Services.h"

namespace {

const char16_t kPathNotFoundText[] = u"找不到指定的路径";
const char16_t kFileNotFoundText[] = u"找不到指定的文件";
const char16_t kPathFormatText[] = u"不支持该路径的格式";
const char16_t kEmptyPathText[] = u"路径为空";
const char16_t kInvalidPathCharactersText[] = u"路径中有无效的字符";

bool HasInvalidCharacter(const String& path)
{
    for (char16_t c : path)
        if (c < 32 || c == u'"' || c == u'<' || c == u'>' || c == u'|' || c == u'*' || c == u'?')
            return true;
    return false;
}

// A colon may only follow a drive letter (also behind the "\\?\" prefix).
bool FormatSupported(const String& path)
{
    String rest = path;
    if (rest.rfind(u"\\\\?\\", 0) == 0)
        rest = rest.substr(4);
    const std::size_t colon = rest.find(u':');
    if (colon == String::npos)
        return true;
    // "C:\a" passes with its colon at index 1. "C:\a:b" fails on the second colon, and "ab:c"
    // because its colon is at index 2.
    return colon == 1 && rest.find(u':', 2) == String::npos;
}

void RequireFolder(const String& folder)
{
    CheckPathForm(folder);
    if (!Platform().fs->DirectoryExists(folder))
        throw EDirectoryNotFoundException(WithPath(kPathNotFoundText, folder));
}

std::vector<String> Listing(const String& folder, bool directories)
{
    // FindEntries answers a search that cannot start with an empty list, so without this check a
    // missing folder would look like an empty one.
    RequireFolder(folder);
    std::vector<String> paths;
    for (const DirEntry& entry : Platform().fs->FindEntries(folder)) {
        // "." and ".." are folders too and would otherwise be returned as sub-folders. Links are
        // dropped only from file listings; a link to a folder stays in GetDirectories.
        if (entry.IsDotEntry() || (!directories && entry.IsLink()))
            continue;
        if (entry.IsDirectory() == directories)
            paths.push_back(folder + u"\\" + entry.name);
    }
    return paths;
}

}  // namespace

void CheckPathForm(const String& path)
{
    // An empty path has no colon, so it passes this test and gets its own error from the next one.
    if (!FormatSupported(path))
        throw ENotSupportedException(kPathFormatText);
    if (IsBlank(path))
        throw EArgumentException(kEmptyPathText);
    if (HasInvalidCharacter(path))
        throw EArgumentException(WithPath(kInvalidPathCharactersText, path));
}

namespace {

// A file that exists has a folder that exists: the folder is looked at only to name the error.
[[noreturn]] void RaiseMissingFile(const String& path)
{
    const String folder = ExtractFileDir(path);
    // DirectoryExists is false for an empty path, so a name without a folder part skips the test
    // and is reported as a missing file.
    if (!folder.empty() && !Platform().fs->DirectoryExists(folder))
        throw EDirectoryNotFoundException(WithPath(kPathNotFoundText, path));
    throw EFileNotFoundException(WithPath(kFileNotFoundText, path));
}

}  // namespace

void CheckFilePath(const String& path)
{
    CheckPathForm(path);
    if (!Platform().fs->FileExists(path))
        RaiseMissingFile(path);
}

std::uint32_t CheckFileAndGetAttributes(const String& path)
{
    CheckPathForm(path);
    const std::uint32_t word = Platform().fs->GetAttributes(path);
    // A word such as 0x20 settles the matter in one call. A folder's word (0x10 set) or a failed
    // read goes on to FileExists, which is false for folders, so a folder raises the missing-file
    // error.
    if (word != INVALID_FILE_ATTRIBUTES_WORD && !(word & FILE_ATTR_DIRECTORY))
        return word;
    if (!Platform().fs->FileExists(path))
        RaiseMissingFile(path);
    return INVALID_FILE_ATTRIBUTES_WORD;
}

std::vector<String> GetDirectories(const String& folder) { return Listing(folder, true); }

std::vector<String> GetFiles(const String& folder) { return Listing(folder, false); }

bool WholeFileExists(const String& FileName) { return Platform().fs->FileExists(FileName); }
Bytes ReadWholeFile(const String& FileName) { return Platform().fs->ReadAllBytes(FileName); }
void WriteWholeFile(const String& FileName, const Bytes& Data) { Platform().fs->WriteAllBytes(FileName, Data); }
