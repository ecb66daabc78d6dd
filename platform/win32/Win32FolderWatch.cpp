#include "platform/win32/Win32FolderWatch.h"

#include <cstddef>
#include <iterator>
#include <utility>

#include "platform/ErrorTexts.h"
#include "platform/Exception.h"
#include "platform/win32/LongPath.h"
#include "platform/win32/SystemError.h"
#include "platform/win32/WideText.h"
#include "platform/win32/WorkerThread.h"

namespace {

// Names coming and going, and attribute changes (read-only set at the end of a download). Writes
// are left out: a download would report every one of them.
constexpr DWORD kWhatChanges =
    FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_ATTRIBUTES;

// How long the reports gather before the next read while they stream in. The system keeps them
// between reads; a read issued at once after each one takes them one at a time in a flood (every
// clear of ours comes back as a report), each read a round trip of its own.
constexpr DWORD kGatherMilliseconds = 10;

// A window that is not taking its reports (a long batch, a modal box) does not make the queue grow
// without end: past this many, what is waiting becomes one report that changes were lost.
constexpr std::size_t kMostWaiting = 100000;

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

Win32FolderWatch::Win32FolderWatch(const String& folder, HWND window, UINT message, DWORD bufferBytes)
    : window_(window),
      message_(message),
      buffer_((bufferBytes + sizeof(DWORD) - 1) / sizeof(DWORD)),
      stop_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      started_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      waiting_(::CreateEventW(nullptr, TRUE, FALSE, nullptr))
{
    if (stop_ && started_ && waiting_)
        folder_.Reset(::CreateFileW(Win32Path(folder).c_str(), FILE_LIST_DIRECTORY,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr));
    if (!folder_)
        RaiseWatchError(folder, ::GetLastError());
    thread_.Reset(::CreateThread(nullptr, 0, &Win32FolderWatch::ThreadStart, this, 0, nullptr));
    if (!thread_)
        RaiseWatchError(folder, ::GetLastError());
    // The first read tells whether the folder can be watched at all (a file system that keeps no
    // reports refuses it).
    ::WaitForSingleObject(started_.Get(), INFINITE);
    if (startError_ != ERROR_SUCCESS) {
        ::WaitForSingleObject(thread_.Get(), INFINITE);
        RaiseWatchError(folder, startError_);
    }
}

Win32FolderWatch::~Win32FolderWatch()
{
    ::SetEvent(stop_.Get());
    ::WaitForSingleObject(thread_.Get(), INFINITE);
}

DWORD WINAPI Win32FolderWatch::ThreadStart(void* watch)
{
    static_cast<Win32FolderWatch*>(watch)->Run();
    return 0;
}

bool Win32FolderWatch::Read(OVERLAPPED& overlapped)
{
    ::ResetEvent(overlapped.hEvent);
    return ::ReadDirectoryChangesW(folder_.Get(), buffer_.data(), static_cast<DWORD>(buffer_.size() * sizeof(DWORD)),
                                   FALSE, kWhatChanges, nullptr, &overlapped, nullptr) != FALSE;
}

void Win32FolderWatch::Run()
{
    const UniqueKernelHandle done(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    OVERLAPPED overlapped{};
    overlapped.hEvent = done.Get();
    const bool reading = done && Read(overlapped);
    startError_ = reading ? ERROR_SUCCESS : (done ? ::GetLastError() : ERROR_NOT_ENOUGH_MEMORY);
    ::SetEvent(started_.Get());
    if (!reading)
        return;

    for (;;) {
        const HANDLE events[] = {stop_.Get(), done.Get()};
        // A read answered at once found reports waiting: they are streaming in. One that waited
        // was for a file arriving alone, and the read after it is made at once.
        DWORD woke = ::WaitForMultipleObjects(2, events, FALSE, 0);
        const bool streaming = woke != WAIT_TIMEOUT;
        if (!streaming)
            woke = ::WaitForMultipleObjects(2, events, FALSE, INFINITE);
        if (woke != WAIT_OBJECT_0 + 1) {
            // The read must have ended before its buffer and OVERLAPPED go.
            DWORD ignored = 0;
            ::CancelIo(folder_.Get());
            ::GetOverlappedResult(folder_.Get(), &overlapped, &ignored, TRUE);
            return;
        }
        DWORD bytes = 0;
        const DWORD error =
            ::GetOverlappedResult(folder_.Get(), &overlapped, &bytes, FALSE) ? ERROR_SUCCESS : ::GetLastError();
        // A buffer that ran over comes back empty, as a success or (overlapped) as this error.
        if (error == ERROR_SUCCESS && bytes > 0) {
            Append(Parse(buffer_.data(), bytes));
        } else if (error == ERROR_SUCCESS || error == ERROR_NOTIFY_ENUM_DIR) {
            Append({{FolderChangeKind::Lost, String()}});
        } else {
            Append({{FolderChangeKind::Ended, String()}});
            return;
        }
        if (streaming && ::WaitForSingleObject(stop_.Get(), kGatherMilliseconds) == WAIT_OBJECT_0)
            return;
        if (!Read(overlapped)) {
            Append({{FolderChangeKind::Ended, String()}});
            return;
        }
    }
}

void Win32FolderWatch::Append(std::vector<FolderChange> changes)
{
    if (changes.empty())
        return;
    const ExclusiveLock locked(lock_);
    if (queue_.size() + changes.size() > kMostWaiting) {
        queue_.clear();
        changes.assign(1, {FolderChangeKind::Lost, String()});
    }
    queue_.insert(queue_.end(), std::make_move_iterator(changes.begin()), std::make_move_iterator(changes.end()));
    ::SetEvent(waiting_.Get());
    // One word until the window takes the queue; a word that could not be posted is tried with
    // the next changes.
    if (!announced_)
        announced_ = ::PostMessageW(window_, message_, 0, 0) != FALSE;
}

std::vector<FolderChange> Win32FolderWatch::TakeChanges()
{
    const ExclusiveLock locked(lock_);
    announced_ = false;
    ::ResetEvent(waiting_.Get());
    return std::exchange(queue_, {});
}

void Win32FolderWatch::WaitForChanges(std::uint32_t milliseconds)
{
    ::WaitForSingleObject(waiting_.Get(), milliseconds);
}

std::unique_ptr<FolderWatch> Win32FolderWatches::Watch(const String& folder, WindowHandle window, std::uint32_t message)
{
    return std::make_unique<Win32FolderWatch>(folder, reinterpret_cast<HWND>(window), message, bufferBytes);
}
