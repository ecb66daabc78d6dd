/*
 * Opens a file by its name inside an already open folder and reads its attributes, reparse tag and
 * link count, using ntdll functions looked up at run time. OpenEntryInFolder hands back the raw
 * status, which IsGoneStatus and ErrorCodeOf interpret, while QueryEntryFacts reports failure
 * through the thread's last error. The facts come from one combined question where the system
 * knows it, or else from two older ones, and a flag shared by all threads remembers which way to
 * go.
 */
#include "platform/win32/NtEntry.h"

#include <atomic>

#include "platform/win32/SystemLibrary.h"

namespace {

constexpr NtStatus kSuccess = 0;
constexpr NtStatus kInvalidInfoClass = static_cast<NtStatus>(0xC0000003);
constexpr NtStatus kNotImplemented = static_cast<NtStatus>(0xC0000002);

// The options of NtCreateFile this program uses.
constexpr ULONG kFileOpen = 1;                          // FILE_OPEN
constexpr ULONG kNonDirectoryFile = 0x00000040;         // FILE_NON_DIRECTORY_FILE
constexpr ULONG kSynchronousIoNonAlert = 0x00000020;    // FILE_SYNCHRONOUS_IO_NONALERT
constexpr ULONG kOpenReparsePoint = 0x00200000;         // FILE_OPEN_REPARSE_POINT
constexpr ULONG kObjCaseInsensitive = 0x00000040;       // OBJ_CASE_INSENSITIVE

// The information classes asked, by number: mingw's headers do not name all of them.
constexpr ULONG kFileStandardInformation = 5;
constexpr ULONG kFileAttributeTagInformation = 35;
constexpr ULONG kFileStatInformation = 68;

// This and the structures below are read or filled by ntdll, so the order and width of their
// fields must stay as the system defines them.
struct CountedString {
    USHORT length;  // in bytes
    USHORT maximumLength;
    PWSTR buffer;
};

struct ObjectAttributes {
    ULONG length;
    HANDLE rootDirectory;
    CountedString* objectName;
    ULONG attributes;
    PVOID securityDescriptor;
    PVOID securityQualityOfService;
};

// The union is as wide as a pointer, which puts information at the right offset in 32-bit and
// 64-bit builds alike.
struct IoStatusBlock {
    union {
        NtStatus status;
        PVOID pointer;
    };
    ULONG_PTR information;
};

struct FileStatInformation {
    LARGE_INTEGER fileId;
    LARGE_INTEGER creationTime;
    LARGE_INTEGER lastAccessTime;
    LARGE_INTEGER lastWriteTime;
    LARGE_INTEGER changeTime;
    LARGE_INTEGER allocationSize;
    LARGE_INTEGER endOfFile;
    ULONG fileAttributes;
    ULONG reparseTag;
    ULONG numberOfLinks;
    ACCESS_MASK effectiveAccess;
};

struct FileStandardInformation {
    LARGE_INTEGER allocationSize;
    LARGE_INTEGER endOfFile;
    ULONG numberOfLinks;
    BOOLEAN deletePending;
    BOOLEAN directory;
};

struct FileAttributeTagInformation {
    ULONG fileAttributes;
    ULONG reparseTag;
};

using NtCreateFileFn = NtStatus(WINAPI*)(PHANDLE, ACCESS_MASK, ObjectAttributes*, IoStatusBlock*, PLARGE_INTEGER,
                                         ULONG, ULONG, ULONG, ULONG, PVOID, ULONG);
using NtQueryInformationFileFn = NtStatus(WINAPI*)(HANDLE, IoStatusBlock*, PVOID, ULONG, ULONG);
using RtlNtStatusToDosErrorFn = ULONG(WINAPI*)(NtStatus);

// ntdll is in every process before the program's first line, from System32 alone.
struct Ntdll {
    // Must stay the first member: the initialisers below use it, and members are initialised in
    // order of declaration. GetModuleHandleW adds no reference, so there is nothing to free.
    HMODULE module = ::GetModuleHandleW(L"ntdll.dll");
    NtCreateFileFn createFile = ProcAddress<NtCreateFileFn>(module, "NtCreateFile");
    NtQueryInformationFileFn queryInformationFile =
        ProcAddress<NtQueryInformationFileFn>(module, "NtQueryInformationFile");
    RtlNtStatusToDosErrorFn statusToError = ProcAddress<RtlNtStatusToDosErrorFn>(module, "RtlNtStatusToDosError");
};

const Ntdll& Nt()
{
    // Bound once, on first use; C++ makes this initialisation safe when several threads arrive
    // together.
    static const Ntdll ntdll;
    return ntdll;
}

// Cleared once the system has said it does not know the one question (before Windows 10 1709,
// Wine 8).
std::atomic<bool> statKnown{true};

// The class number must belong to the type passed, since the size of that type is given as the
// buffer length.
template <typename Information>
NtStatus Query(HANDLE entry, Information& information, ULONG informationClass)
{
    IoStatusBlock io{};
    return Nt().queryInformationFile(entry, &io, &information, sizeof information, informationClass);
}

// Its result is false whatever the status, so a caller can set the last error and return in one
// statement.
bool Failed(NtStatus status)
{
    ::SetLastError(ErrorCodeOf(status));
    return false;
}

}  // namespace

// Sets status on every path. A link is opened itself rather than its target, and a folder under
// that name is refused.
UniqueFileHandle OpenEntryInFolder(HANDLE folder, const std::wstring& name, NtStatus& status)
{
    const Ntdll& nt = Nt();
    if (!nt.createFile) {
        status = kNotImplemented;
        return UniqueFileHandle();
    }
    // Lengths count bytes without the terminator, so "abc" gives 6. They are USHORT, which limits
    // a name to 32767 characters.
    CountedString counted{static_cast<USHORT>(name.size() * sizeof(wchar_t)),
                          static_cast<USHORT>(name.size() * sizeof(wchar_t)), const_cast<PWSTR>(name.c_str())};
    ObjectAttributes attributes{sizeof(ObjectAttributes), folder, &counted, kObjCaseInsensitive, nullptr, nullptr};
    IoStatusBlock io{};
    HANDLE entry = nullptr;
    // SYNCHRONIZE goes with the synchronous option, which NtCreateFile refuses without it.
    status = nt.createFile(&entry, FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES | SYNCHRONIZE, &attributes, &io,
                           nullptr, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, kFileOpen,
                           kOpenReparsePoint | kNonDirectoryFile | kSynchronousIoNonAlert, nullptr, 0);
    // The owner's empty value is INVALID_HANDLE_VALUE, so wrapping the null entry after a failure
    // would make it look like an open handle.
    return status == kSuccess ? UniqueFileHandle(entry) : UniqueFileHandle();
}

bool IsGoneStatus(NtStatus status)
{
    // A folder found under the name counts as gone too, because the file that was meant is no
    // longer there.
    switch (static_cast<DWORD>(status)) {
    case 0xC000000F:  // STATUS_NO_SUCH_FILE
    case 0xC0000034:  // STATUS_OBJECT_NAME_NOT_FOUND
    case 0xC000003A:  // STATUS_OBJECT_PATH_NOT_FOUND
    case 0xC0000056:  // STATUS_DELETE_PENDING
    case 0xC00000BA:  // STATUS_FILE_IS_A_DIRECTORY
    case 0xC0000123:  // STATUS_FILE_DELETED
        return true;
    default:
        return false;
    }
}

DWORD ErrorCodeOf(NtStatus status)
{
    const ULONG code = Nt().statusToError ? Nt().statusToError(status) : ERROR_GEN_FAILURE;
    // ERROR_MR_MID_NOT_FOUND is the answer for a status with no Win32 counterpart, so a general
    // failure is reported instead.
    return code == ERROR_MR_MID_NOT_FOUND ? ERROR_GEN_FAILURE : code;
}

bool QueryEntryFacts(HANDLE entry, EntryFacts& facts)
{
    if (!Nt().queryInformationFile)
        return Failed(kNotImplemented);
    // Relaxed order is enough because the flag guards no other data; a thread that reads it late
    // only asks once more in vain.
    if (statKnown.load(std::memory_order_relaxed)) {
        FileStatInformation stat{};
        const NtStatus status = Query(entry, stat, kFileStatInformation);
        if (status == kSuccess) {
            facts = EntryFacts{stat.fileAttributes, stat.reparseTag, stat.numberOfLinks};
            return true;
        }
        if (status == kInvalidInfoClass || status == kNotImplemented)
            statKnown.store(false, std::memory_order_relaxed);
        // Otherwise a file system that does not answer it (FAT, a share): the two questions below.
    }
    FileAttributeTagInformation tag{};
    FileStandardInformation standard{};
    NtStatus status = Query(entry, tag, kFileAttributeTagInformation);
    if (status == kSuccess)
        status = Query(entry, standard, kFileStandardInformation);
    // Both answers are needed, and facts is left untouched if either fails.
    if (status != kSuccess)
        return Failed(status);
    facts = EntryFacts{tag.fileAttributes, tag.reparseTag, standard.numberOfLinks};
    return true;
}
