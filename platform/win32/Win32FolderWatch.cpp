#include "platform/win32/Win32FolderWatch.h"

#include <cstddef>
#include <utility>

#include "text/ErrorTexts.h"
#include "text/Exception.h"
#include "platform/win32/LongPath.h"
#include "platform/win32/SystemError.h"
#include "platform/win32/WideText.h"

namespace {

// Entries: names coming and going, and attribute changes (read-only set at the end of a
// download). Writes are left out: a download would report every one of them.
DWORD WhatChanges(FolderWatchScope scope)
{
    return scope == FolderWatchScope::Entries
               ? FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_ATTRIBUTES
               : FILE_NOTIFY_CHANGE_DIR_NAME;
}

struct ActionKind {
    DWORD action;
    FolderChangeKind kind;
};
constexpr ActionKind kKinds[] = {
    {FILE_ACTION_ADDED, FolderChangeKind::Added},
    {FILE_ACTION_REMOVED, FolderChangeKind::Removed},
    {FILE_ACTION_MODIFIED, FolderChangeKind::Modified},
    {FILE_ACTION_RENAMED_OLD_NAME, FolderChangeKind::RenamedFrom},
    {FILE_ACTION_RENAMED_NEW_NAME, FolderChangeKind::RenamedTo},
};

std::vector<FolderChange> Parse(const DWORD* buffer, DWORD bytes)
{
    std::vector<FolderChange> changes;
    const auto* at = reinterpret_cast<const BYTE*>(buffer);
    const BYTE* const end = at + bytes;
    while (at + sizeof(FILE_NOTIFY_INFORMATION) <= end) {
        const auto* record = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(at);
        const std::size_t units = record->FileNameLength / sizeof(WCHAR);
        const bool whole = at + offsetof(FILE_NOTIFY_INFORMATION, FileName) + units * sizeof(WCHAR) <= end;
        for (const ActionKind& known : kKinds)
            if (whole && known.action == record->Action)
                changes.push_back({known.kind, S(std::wstring(record->FileName, units))});
        if (record->NextEntryOffset == 0)
            break;
        at += record->NextEntryOffset;
    }
    return changes;
}

[[noreturn]] void RaiseWatchError(const String& folder, DWORD code)
{
    throw EInOutError(CannotWatchFolderText(folder, SystemErrorMessage(code)));
}

}  // namespace

Win32FolderWatch::Win32FolderWatch(const String& folder, FolderWatchScope scope, DWORD bufferBytes)
    : whatChanges_(WhatChanges(scope)),
      buffer_((bufferBytes + sizeof(DWORD) - 1) / sizeof(DWORD)),
      reported_(::CreateEventW(nullptr, TRUE, FALSE, nullptr))
{
    if (reported_)
        folder_.Reset(::CreateFileW(Win32Path(folder).c_str(), FILE_LIST_DIRECTORY,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr));
    if (!folder_)
        RaiseWatchError(folder, ::GetLastError());
    overlapped_.hEvent = reported_.Get();
    // The first read tells whether the folder can be watched at all (a file system that keeps no
    // reports refuses it).
    if (!Read())
        RaiseWatchError(folder, ::GetLastError());
}

Win32FolderWatch::~Win32FolderWatch()
{
    if (!reading_)
        return;
    // The read must have ended before its buffer and OVERLAPPED go; the thread that made it may
    // be another.
    DWORD ignored = 0;
    ::CancelIoEx(folder_.Get(), &overlapped_);
    ::GetOverlappedResult(folder_.Get(), &overlapped_, &ignored, TRUE);
}

// The system resets the read's event as the read begins: a call of our own to reset it would be
// one more round trip per report, under Wine one more request to its server.
bool Win32FolderWatch::Read()
{
    reading_ = ::ReadDirectoryChangesW(folder_.Get(), buffer_.data(), static_cast<DWORD>(buffer_.size() * sizeof(DWORD)),
                                       FALSE, whatChanges_, nullptr, &overlapped_, nullptr) != FALSE;
    return reading_;
}

std::vector<FolderChange> Win32FolderWatch::TakeChanges()
{
    // Asks no system call while the read is under way.
    if (!reading_ || !HasOverlappedIoCompleted(&overlapped_))
        return {};
    DWORD bytes = 0;
    const DWORD error =
        ::GetOverlappedResult(folder_.Get(), &overlapped_, &bytes, FALSE) ? ERROR_SUCCESS : ::GetLastError();
    std::vector<FolderChange> changes;
    // A buffer that ran over comes back empty, as a success or (overlapped) as this error.
    if (error == ERROR_SUCCESS && bytes > 0)
        changes = Parse(buffer_.data(), bytes);
    else if (error == ERROR_SUCCESS || error == ERROR_NOTIFY_ENUM_DIR)
        changes.push_back({FolderChangeKind::Lost, String()});
    else
        reading_ = false;
    // The next read at once: what comes while these are worked on waits in it.
    if (!reading_ || !Read()) {
        ::ResetEvent(reported_.Get());  // an ended watch wakes no one again
        changes.push_back({FolderChangeKind::Ended, String()});
    }
    return changes;
}

std::unique_ptr<FolderWatch> Win32FolderWatches::Watch(const String& folder, FolderWatchScope scope)
{
    return std::make_unique<Win32FolderWatch>(folder, scope, bufferBytes);
}

std::unique_ptr<WatchThread> Win32FolderWatches::Start(std::function<void(WatchThread&)> body)
{
    return std::make_unique<Win32WatchThread>(std::move(body));
}
