#include "platform/win32/Win32FileSystem.h"

#include <algorithm>
#include <cwctype>

#include "text/ErrorTexts.h"
#include "text/Exception.h"
#include "platform/win32/FileTime.h"
#include "platform/win32/Handles.h"
#include "platform/win32/LongPath.h"
#include "platform/win32/SystemError.h"
#include "platform/win32/Win32HeldFolder.h"
#include "platform/win32/WideText.h"
#include "platform/win32/WorkerThread.h"

namespace {

// Opening without FILE_FLAG_OPEN_REPARSE_POINT is what follows a link to its target; asking
// for the attributes only is never refused by another process's sharing mode.
UniqueFileHandle OpenLinkTarget(const std::wstring& path, DWORD access)
{
    return UniqueFileHandle(::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

DWORD OwnAttributes(const std::wstring& path)
{
    const DWORD word = ::GetFileAttributesW(path.c_str());
    if (word != INVALID_FILE_ATTRIBUTES || ::GetLastError() != ERROR_SHARING_VIOLATION)
        return word;
    // A few files (the page file, files held with no sharing by some drivers) refuse the query
    // but still show up in their folder's listing.
    WIN32_FIND_DATAW found;
    UniqueFindHandle search(::FindFirstFileW(path.c_str(), &found));
    return search ? found.dwFileAttributes : INVALID_FILE_ATTRIBUTES;
}

// GetFileAttributesW describes a symbolic link itself, not what it points to.
DWORD LinkFollowingAttributes(const std::wstring& path)
{
    if (path.empty())
        return INVALID_FILE_ATTRIBUTES;
    const DWORD own = OwnAttributes(path);
    if (own == INVALID_FILE_ATTRIBUTES || !(own & FILE_ATTRIBUTE_REPARSE_POINT))
        return own;
    const UniqueFileHandle target = OpenLinkTarget(path, FILE_READ_ATTRIBUTES);
    BY_HANDLE_FILE_INFORMATION info;
    if (!target || !::GetFileInformationByHandle(target.Get(), &info))
        return INVALID_FILE_ATTRIBUTES;  // a link whose target is gone
    return info.dwFileAttributes;
}

// The path the file system reached for an open file or folder, every link on the way resolved.
std::wstring FinalPath(HANDLE handle)
{
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetFinalPathNameByHandleW(handle, &buffer[0], static_cast<DWORD>(buffer.size()),
                                                         FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0)
            return std::wstring();
        if (length < buffer.size()) {
            buffer.resize(length);
            return buffer;
        }
        buffer.resize(length + 1);  // the answer was the size needed, terminator included
    }
}

std::wstring FinalPath(const std::wstring& path)
{
    const UniqueFileHandle target = OpenLinkTarget(path, FILE_READ_ATTRIBUTES);
    return target ? FinalPath(target.Get()) : std::wstring();
}

// The entry the path names, a link itself rather than what it leads to.
UniqueFileHandle OpenEntryItself(const std::wstring& path, DWORD access, bool folder)
{
    return UniqueFileHandle(::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING,
                                          FILE_FLAG_OPEN_REPARSE_POINT | (folder ? FILE_FLAG_BACKUP_SEMANTICS : 0),
                                          nullptr));
}

// What an opened entry's handle says of the entry itself. Neither GetFileInformationByHandle nor
// FileIdInfo: they also ask for the volume's serial number, which costs more than the rest of a
// file's write together (a call to the mount manager under Wine).
struct EntryMarks {
    DWORD attributes = INVALID_FILE_ATTRIBUTES;
    DWORD reparseTag = 0;
};

EntryMarks HandleMarks(HANDLE handle)
{
    FILE_ATTRIBUTE_TAG_INFO tag{};
    if (!::GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag))
        return EntryMarks{};
    return EntryMarks{tag.FileAttributes, tag.ReparseTag};
}

std::wstring WithoutTrailingSlashes(std::wstring path)
{
    while (path.size() > 1 && (path.back() == L'\\' || path.back() == L'/'))
        path.pop_back();
    return path;
}

std::wstring FolderPart(const std::wstring& path)
{
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

// A drive alone ("C:") names the current folder there; its root is "C:\".
std::wstring AsFolder(const std::wstring& path) { return !path.empty() && path.back() == L':' ? path + L"\\" : path; }

bool SameFinalPath(const std::wstring& a, const std::wstring& b)
{
    return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                                  TRUE) == CSTR_EQUAL;
}

// An entry opened itself lies in the folder whose own place is given: an entry reached through a
// link lies elsewhere. Windows marks a link on its handle; Wine shows a Unix link as what it leads
// to, but names that place as the handle's final path. The name itself is not compared: Wine
// names "x " as "x". A system that names no final path leaves the mark on the handle to decide.
bool LiesInFolder(HANDLE entry, const std::wstring& folderFinalPath)
{
    const std::wstring reached = FinalPath(entry);
    if (reached.empty() || folderFinalPath.empty())
        return true;
    // A drive's root is named with its backslash, every other folder without.
    std::wstring folder = folderFinalPath;
    if (folder.back() == L'\\')
        folder.pop_back();
    return SameFinalPath(FolderPart(reached), folder);
}

// The folder itself, opened without following it, when it is no link; its parents may be.
UniqueFileHandle OpenPlainFolder(const std::wstring& folder)
{
    UniqueFileHandle handle = OpenEntryItself(folder, FILE_READ_ATTRIBUTES, true);
    if (!handle)
        return handle;
    const EntryMarks marks = HandleMarks(handle.Get());
    const std::wstring parent = FolderPart(folder);
    const bool plain = marks.attributes != INVALID_FILE_ATTRIBUTES && (marks.attributes & FILE_ATTRIBUTE_DIRECTORY) &&
                       !IsLink(marks.attributes, marks.reparseTag) &&
                       (parent.empty() || LiesInFolder(handle.Get(), FinalPath(AsFolder(parent))));
    return plain ? std::move(handle) : UniqueFileHandle();
}

// The path that reaches exactly the entry a folder listing named. Plain paths go through the
// system's name rules, which drop a trailing dot or blank ("twin." becomes "twin") and take
// "con" or "nul.txt" for devices; the "\\?\" form is taken as it stands. The folder part is
// made whole the way the listing's own search made it, the name is kept as listed.
std::wstring ListedEntryPath(const String& path)
{
    const std::wstring plain = W(path);
    const std::size_t slash = plain.find_last_of(L"\\/");
    if (slash == std::wstring::npos || plain.compare(0, 4, L"\\\\?\\") == 0 || plain.compare(0, 4, L"\\\\.\\") == 0)
        return plain;
    const std::wstring name = plain.substr(slash + 1);
    if (name.empty() || name == L"." || name == L"..")
        return plain;
    std::wstring whole = WholePath(plain.substr(0, slash + 1));
    if (whole.empty())
        return plain;
    if (whole.back() != L'\\')
        whole += L'\\';
    const std::wstring prefixed = PrefixedWholePath(whole + name);
    return prefixed.empty() ? plain : prefixed;
}

// What a replaced file keeps of its old attribute word (read-only files are never replaced).
constexpr DWORD kCarriedOver = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                               FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

String OpenError(const String& path, DWORD code)
{
    return CannotOpenFileText(path, SystemErrorMessage(code));
}

String CreateError(const String& path, DWORD code)
{
    return CannotWriteFileText(path, SystemErrorMessage(code));
}

// The new content goes into a file of its own beside the target first, so a failure at any
// point leaves the old file as it was. Its name is the target's, this mark and eight hex digits.
constexpr wchar_t kTempMark[] = L".~qb";
constexpr std::size_t kTempDigits = 8;

UniqueFileHandle CreateSiblingTemp(const std::wstring& target, std::wstring& tempPath)
{
    const DWORD stamp = ::GetCurrentProcessId() ^ ::GetTickCount();
    for (DWORD attempt = 0; attempt < 100; ++attempt) {
        wchar_t suffix[32];
        wsprintfW(suffix, L"%s%08lx", kTempMark, static_cast<unsigned long>(stamp + attempt));
        tempPath = target + suffix;
        UniqueFileHandle file(::CreateFileW(tempPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                            FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file || ::GetLastError() != ERROR_FILE_EXISTS)
            return file;
    }
    return UniqueFileHandle();
}

bool IsTempNameOf(const std::wstring& name, const std::wstring& targetName)
{
    const std::wstring prefix = targetName + kTempMark;
    if (name.size() != prefix.size() + kTempDigits ||
        ::CompareStringOrdinal(name.c_str(), static_cast<int>(prefix.size()), prefix.c_str(),
                               static_cast<int>(prefix.size()), TRUE) != CSTR_EQUAL)
        return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       [](wchar_t c) { return iswxdigit(c) != 0; });
}

// A save that its process did not live to finish (killed, power lost) leaves its temporary file
// behind; the next save takes such files away before it makes its own, so there is never more
// than one. One that another writer still has open refuses the delete: it is opened unshared.
void RemoveStaleTemps(const std::wstring& target)
{
    const std::size_t slash = target.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : target.substr(0, slash + 1);
    const std::wstring targetName = target.substr(folder.size());
    WIN32_FIND_DATAW found;
    const UniqueFindHandle search(::FindFirstFileW((target + kTempMark + L"*").c_str(), &found));
    if (!search)
        return;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && IsTempNameOf(found.cFileName, targetName))
            ::DeleteFileW((folder + found.cFileName).c_str());
    } while (::FindNextFileW(search.Get(), &found));
}

bool WriteWhole(HANDLE file, const Bytes& data)
{
    std::size_t done = 0;
    while (done < data.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(data.size() - done, 1u << 20));
        DWORD written = 0;
        if (!::WriteFile(file, data.data() + done, chunk, &written, nullptr) || written == 0)
            return false;
        done += written;
    }
    return true;
}

// A file that another handle holds open cannot be replaced. Another instance looking for a link's
// target, or a virus scanner, holds it for a moment only: the rename is tried again for a short
// while before it counts as failed.
bool MoveOver(const std::wstring& from, const std::wstring& to, DWORD& failure)
{
    for (int attempt = 0;; ++attempt) {
        if (::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        failure = ::GetLastError();
        if ((failure != ERROR_ACCESS_DENIED && failure != ERROR_SHARING_VIOLATION) || attempt == 20)
            return false;
        ::Sleep(10);
    }
}

}  // namespace

bool Win32FileSystem::DirectoryExists(const String& path)
{
    const DWORD word = LinkFollowingAttributes(Win32Path(path));
    return word != INVALID_FILE_ATTRIBUTES && (word & FILE_ATTRIBUTE_DIRECTORY);
}

bool Win32FileSystem::FileExists(const String& path)
{
    const DWORD word = LinkFollowingAttributes(ListedEntryPath(path));
    return word != INVALID_FILE_ATTRIBUTES && !(word & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<DirEntry> Win32FileSystem::FindEntries(const String& path)
{
    std::vector<DirEntry> entries;
    const std::wstring pattern = Win32Path(W(path) + L"\\*");
    WIN32_FIND_DATAW found;
    // No short (8.3) names, and the entries fetched from the file system in larger batches: the
    // same listing in fewer, cheaper calls (both from Windows 7 on, as the program is).
    UniqueFindHandle search(::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                                               nullptr, FIND_FIRST_EX_LARGE_FETCH));
    if (!search)
        return entries;
    do
        entries.push_back({S(found.cFileName), found.dwFileAttributes, FileTimeValue(found.ftCreationTime),
                           (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ? found.dwReserved0 : 0});
    while (::FindNextFileW(search.Get(), &found));
    return entries;
}

std::uint32_t Win32FileSystem::GetAttributes(const String& path)
{
    return LinkFollowingAttributes(ListedEntryPath(path));
}

bool Win32FileSystem::PlainFolderExists(const String& path)
{
    return static_cast<bool>(OpenPlainFolder(Win32Path(WithoutTrailingSlashes(W(path)))));
}

std::unique_ptr<HeldFolder> Win32FileSystem::HoldFolder(const String& path)
{
    const std::wstring folder = Win32Path(WithoutTrailingSlashes(W(path)));
    if (folder.empty())
        return nullptr;
    // Listed and entered through this handle alone; shared in every way, so that the program
    // holding it keeps no other program from renaming or removing the folder.
    UniqueFileHandle handle(::CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | FILE_TRAVERSE | SYNCHRONIZE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                                          nullptr));
    if (!handle)
        return nullptr;
    const EntryMarks marks = HandleMarks(handle.Get());
    if (marks.attributes == INVALID_FILE_ATTRIBUTES || !(marks.attributes & FILE_ATTRIBUTE_DIRECTORY) ||
        IsLink(marks.attributes, marks.reparseTag))
        return nullptr;
    // Wine shows a host's link to a folder as the folder it leads to; the folder's final path is
    // where it really is, and that must be in its parent.
    const std::wstring parent = FolderPart(folder);
    if (!parent.empty()) {
        const std::wstring final = FinalPath(handle.Get());
        const auto liesInParent = [&](bool fresh) {
            return final.empty() || SameFinalPath(FolderPart(final), ParentFinalPath(parent, fresh));
        };
        if (!liesInParent(false) && !liesInParent(true))
            return nullptr;
    }
    return std::make_unique<Win32HeldFolder>(std::move(handle));
}

// Empty when the parent cannot be opened: no folder lies in it then.
std::wstring Win32FileSystem::ParentFinalPath(const std::wstring& parent, bool fresh)
{
    if (!fresh) {
        const ExclusiveLock locked(parentLock_);
        if (!lastParentFinal_.empty() && lastParent_ == parent)
            return lastParentFinal_;
    }
    std::wstring final = FinalPath(AsFolder(parent));
    // A drive's root is named with its backslash, every other folder without.
    if (!final.empty() && final.back() == L'\\')
        final.pop_back();
    const ExclusiveLock locked(parentLock_);
    lastParent_ = parent;
    lastParentFinal_ = final;
    return final;
}

std::optional<FileIdentity> Win32FileSystem::FolderIdentity(const String& path)
{
    // Reading the attributes needs no right to the folder's contents; backup semantics opens a folder.
    const UniqueFileHandle folder(::CreateFileW(ListedEntryPath(path).c_str(), FILE_READ_ATTRIBUTES,
                                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!folder || !::GetFileInformationByHandle(folder.Get(), &info) || !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    return FileIdentity{info.dwVolumeSerialNumber,
                        (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
}

Bytes Win32FileSystem::ReadAllBytes(const String& path)
{
    // FILE_SHARE_READ alone: nobody may be writing while the whole file is taken.
    const UniqueFileHandle file(::CreateFileW(Win32Path(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file)
        throw EFOpenError(OpenError(path, ::GetLastError()));
    Bytes data;
    std::uint8_t chunk[64 * 1024];
    for (;;) {
        DWORD read = 0;
        if (!::ReadFile(file.Get(), chunk, sizeof chunk, &read, nullptr))
            throw EFOpenError(OpenError(path, ::GetLastError()));
        if (read == 0)
            return data;
        data.insert(data.end(), chunk, chunk + read);
    }
}

void Win32FileSystem::WriteAllBytes(const String& path, const Bytes& data)
{
    // A settings file that is a link stays one: the new content replaces the file it leads to.
    std::wstring target = FinalPath(Win32Path(path));
    if (target.empty())
        target = Win32Path(path);
    const DWORD existing = ::GetFileAttributesW(target.c_str());
    if (existing != INVALID_FILE_ATTRIBUTES && (existing & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
        throw EFCreateError(CreateError(path, ERROR_ACCESS_DENIED));

    RemoveStaleTemps(target);
    // Another program saving the same file removes the temporary files it finds closed beside it,
    // and ours is closed for a moment before its rename: when it is gone by then, write it again.
    DWORD failure = ERROR_SUCCESS;
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::wstring tempPath;
        UniqueFileHandle temp = CreateSiblingTemp(target, tempPath);
        if (!temp)
            throw EFCreateError(CreateError(path, ::GetLastError()));

        failure = ERROR_SUCCESS;
        if (!WriteWhole(temp.Get(), data) || !::FlushFileBuffers(temp.Get())) {
            failure = ::GetLastError();
            if (failure == ERROR_SUCCESS)
                failure = ERROR_WRITE_FAULT;  // WriteFile wrote nothing and said nothing
        }
        temp.Reset();

        // The new file takes the old one's place in one rename. ReplaceFileW would keep more of the
        // old file, but Wine's leaves a stray file behind when it fails; the attributes a user may
        // have given the old file are carried over by hand instead. The rename always replaces:
        // another instance may have made the file since it was looked at above.
        if (failure == ERROR_SUCCESS && existing != INVALID_FILE_ATTRIBUTES)
            ::SetFileAttributesW(tempPath.c_str(), existing & kCarriedOver);
        if (failure == ERROR_SUCCESS && MoveOver(tempPath, target, failure))
            return;
        ::DeleteFileW(tempPath.c_str());
        if (failure != ERROR_FILE_NOT_FOUND)
            break;
    }
    throw EFCreateError(CreateError(path, failure));
}

void Win32FileSystem::CreateFolder(const String& path)
{
    // No security given: the folder takes its parent's protection, as anything made there does.
    if (::CreateDirectoryW(Win32Path(path).c_str(), nullptr))
        return;
    const DWORD failure = ::GetLastError();
    const DWORD existing = ::GetFileAttributesW(Win32Path(path).c_str());
    if (failure == ERROR_ALREADY_EXISTS && existing != INVALID_FILE_ATTRIBUTES && (existing & FILE_ATTRIBUTE_DIRECTORY))
        return;
    throw EFCreateError(CreateError(path, failure));
}
