#pragma once
// ReadDirectoryChangesW on one folder, not its sub-folders, on a thread of the system's own (the
// product's C++ runtime has no std::thread). The thread keeps what it reads in a queue under a
// lock and posts the window a message that carries nothing; the window's thread takes the queue.
// Nothing but that message ever goes from the thread to the window: a message with anything in
// it could as well come from another process.
#include <windows.h>

#include <vector>

#include "platform/Services.h"
#include "platform/win32/Handles.h"

class Win32FolderWatch : public FolderWatch {
public:
    // Raises EInOutError naming the folder when it cannot be opened or watched.
    Win32FolderWatch(const String& folder, HWND window, UINT message, DWORD bufferBytes);
    ~Win32FolderWatch() override;
    Win32FolderWatch(const Win32FolderWatch&) = delete;
    Win32FolderWatch& operator=(const Win32FolderWatch&) = delete;

    std::vector<FolderChange> TakeChanges() override;
    void WaitForChanges(std::uint32_t milliseconds) override;

private:
    static DWORD WINAPI ThreadStart(void* watch);
    void Run();
    bool Read(OVERLAPPED& overlapped);
    void Append(std::vector<FolderChange> changes);

    UniqueFileHandle folder_;
    HWND window_;
    UINT message_;
    std::vector<DWORD> buffer_;  // FILE_NOTIFY_INFORMATION records are DWORD-aligned
    UniqueKernelHandle stop_;
    UniqueKernelHandle started_;
    UniqueKernelHandle waiting_;  // set while the queue holds something
    DWORD startError_ = ERROR_SUCCESS;
    UniqueKernelHandle thread_;

    SRWLOCK lock_ = SRWLOCK_INIT;
    std::vector<FolderChange> queue_;  // under lock_
    bool announced_ = false;           // under lock_: the window has been told and has not taken them yet
};

class Win32FolderWatches : public FolderWatchService {
public:
    // What one read of the system's reports can hold; what comes beyond it is lost (and reported
    // as lost). 64 KiB is the most a folder on a network share takes.
    DWORD bufferBytes = 64 * 1024;

    std::unique_ptr<FolderWatch> Watch(const String& folder, WindowHandle window, std::uint32_t message) override;
};
