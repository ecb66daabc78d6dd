#pragma once
// The logon start's wait for a store that lists its account, on a thread of its own that sleeps
// on the system's reports: it waits for the folders where the account's month folders would lie,
// through the nearest folders there on their way, and posts WM_STORENEWS, with nothing in its
// parameters, when one of them reports or the month turns. Looking at the stores stays the
// window's.
#include <windows.h>

#include <memory>

#include "attrs/FolderWait.h"

constexpr UINT WM_STORENEWS = WM_APP + 0x12;

class LogonStoreWait {
public:
    // Posts WM_STORENEWS once at the start: a folder may have come between the window's look and
    // the watches.
    LogonStoreWait(std::vector<String> folders, HWND window);
    // Stops the thread, which only waits, and waits for it.
    ~LogonStoreWait();
    LogonStoreWait(const LogonStoreWait&) = delete;
    LogonStoreWait& operator=(const LogonStoreWait&) = delete;

    // A drive came, or the window looked in vain: the wait moves to the nearest folders there now.
    void Review() { thread_->Review(); }

private:
    void Start();
    void Run(WatchThread& thread);
    void Tell();

    const HWND window_;
    FolderWait wait_;                      // the thread's alone
    std::unique_ptr<WatchThread> thread_;  // last: the thread goes first
};
