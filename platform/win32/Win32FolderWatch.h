#pragma once
// ReadDirectoryChangesW on one folder, not its sub-folders, overlapped: the read is always under
// way, and its event is set when it has answered. No thread of its own: the watch's thread waits
// on the events of all its watches at once (Win32WatchThread) and takes what the answered read
// holds, which issues the next read at once.
#include <windows.h>

#include <vector>

#include "platform/Services.h"
#include "platform/win32/Handles.h"
#include "platform/win32/Win32WatchThread.h"

class Win32FolderWatch : public FolderWatch {
public:
    // Raises EInOutError naming the folder when it cannot be opened or watched.
    Win32FolderWatch(const String& folder, FolderWatchScope scope, DWORD bufferBytes);
    ~Win32FolderWatch() override;
    Win32FolderWatch(const Win32FolderWatch&) = delete;
    Win32FolderWatch& operator=(const Win32FolderWatch&) = delete;

    std::vector<FolderChange> TakeChanges() override;
    // Set once the read has answered, until the next read is issued.
    HANDLE Reported() const { return reported_.Get(); }

private:
    bool Read();

    const DWORD whatChanges_;
    UniqueFileHandle folder_;
    std::vector<DWORD> buffer_;  // FILE_NOTIFY_INFORMATION records are DWORD-aligned
    UniqueKernelHandle reported_;
    OVERLAPPED overlapped_{};
    bool reading_ = false;  // a read is under way, or has answered and not been taken
};

class Win32FolderWatches : public FolderWatchService {
public:
    // What one read of the system's reports can hold; what comes beyond it is lost (and reported
    // as lost). 64 KiB is the most a folder on a network share takes.
    DWORD bufferBytes = 64 * 1024;

    std::unique_ptr<FolderWatch> Watch(const String& folder, FolderWatchScope scope) override;
    std::unique_ptr<WatchThread> Start(std::function<void(WatchThread&)> body) override;
};
