#include "platform/win32/Win32HeldFolder.h"

#include <vector>

#include "text/ErrorTexts.h"
#include "platform/win32/FileTime.h"
#include "platform/win32/NtEntry.h"
#include "platform/win32/SystemError.h"
#include "platform/win32/WideText.h"

namespace {

// Many entries a call: a month folder of thousands of files is listed in a few calls.
constexpr std::size_t kListingBuffer = 256 * 1024;

// The bits SetFileAttributesW lets a caller set (FILE_ATTRIBUTE_VALID_SET_FLAGS).
constexpr DWORD kSettableBits = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NORMAL | FILE_ATTRIBUTE_TEMPORARY |
                                FILE_ATTRIBUTE_OFFLINE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

String ReasonOf(DWORD code)
{
    const String text = SystemErrorMessage(code);
    return text.empty() ? UnnamedSystemErrorText(code) : text;
}

EntryWriteResult Refused(DWORD code) { return EntryWriteResult{EntryWrite::Refused, ReasonOf(code)}; }

bool SetWord(HANDLE entry, DWORD word)
{
    FILE_BASIC_INFO info{};  // times of 0 are left as they are
    // Only the bits a caller may set, as SetFileAttributesW takes them; no bit at all is NORMAL
    // alone, since a word of 0 here would mean "leave the attributes as they are".
    const DWORD settable = word & kSettableBits & ~FILE_ATTRIBUTE_NORMAL;
    info.FileAttributes = settable ? settable : FILE_ATTRIBUTE_NORMAL;
    return ::SetFileInformationByHandle(entry, FileBasicInfo, &info, sizeof info) != FALSE;
}

}  // namespace

std::vector<DirEntry> Win32HeldFolder::Entries()
{
    std::vector<DirEntry> entries;
    std::vector<unsigned char> buffer(kListingBuffer);
    // The first call starts from the folder's beginning, whatever an earlier listing left.
    FILE_INFO_BY_HANDLE_CLASS next = FileIdBothDirectoryRestartInfo;
    while (::GetFileInformationByHandleEx(folder_.Get(), next, buffer.data(), static_cast<DWORD>(buffer.size()))) {
        next = FileIdBothDirectoryInfo;
        for (std::size_t at = 0;;) {
            const auto* found = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(buffer.data() + at);
            const DWORD word = found->FileAttributes;
            FILETIME created;
            created.dwLowDateTime = found->CreationTime.LowPart;
            created.dwHighDateTime = static_cast<DWORD>(found->CreationTime.HighPart);
            // A reparse point's tag stands where the extended attributes' size would.
            entries.push_back({String(reinterpret_cast<const char16_t*>(found->FileName),
                                      found->FileNameLength / sizeof(wchar_t)),
                               word, FileTimeValue(created),
                               (word & FILE_ATTRIBUTE_REPARSE_POINT) ? found->EaSize : 0});
            if (found->NextEntryOffset == 0)
                break;
            at += found->NextEntryOffset;
        }
    }
    return entries;
}

EntryWriteResult Win32HeldFolder::WriteEntry(const String& name, const WordChange& change)
{
    NtStatus status = 0;
    const UniqueFileHandle entry = OpenEntryInFolder(folder_.Get(), W(name), status);
    if (!entry)
        return IsGoneStatus(status) ? EntryWriteResult{EntryWrite::Gone, String()} : Refused(ErrorCodeOf(status));
    EntryFacts facts;
    if (!QueryEntryFacts(entry.Get(), facts))
        return Refused(::GetLastError());
    // A file of more than one name (a hard link) may have its other one outside the store, given
    // by a program that could not change the file itself.
    if (IsLink(facts.attributes, facts.reparseTag) || facts.names > 1)
        return EntryWriteResult{EntryWrite::Link, String()};
    const DWORD word = change(facts.attributes);
    if (word == facts.attributes)
        return EntryWriteResult{};
    if (!SetWord(entry.Get(), word))
        return Refused(::GetLastError());
    return EntryWriteResult{EntryWrite::Done, String(), true};
}
