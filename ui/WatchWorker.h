#pragma once
// The watch on its one thread (attrs/NewFileMonitor): the window makes it, asks it for reviews
// (the clock set, a resume, a drive come), tells it of a batch of the user's, and stops it. The
// thread posts WM_WATCHNEWS, with nothing in its parameters, when what the window shows should
// change or an error is to be shown. Boxes and the notification area stay the window's.
#include <windows.h>

#include <memory>
#include <vector>

#include "attrs/MonthWatch.h"
#include "attrs/NewFileMonitor.h"

constexpr UINT WM_WATCHNEWS = WM_APP + 0x11;

// What the window shows of the watch.
struct WatchState {
    String account;
    String folder;  // the month folder watched or waited for
    bool waiting = false;
    std::size_t refused = 0;  // arrived files still read-only because the system refused
    String Month() const { return LastPathComponent(folder); }
};

// Files given up on, for the one notice the window gives of them.
struct WatchNotice {
    std::vector<String> paths;
    String reason;
};

class WatchWorker : private MonitorHost {
public:
    // Takes over a watch made on the window's thread (so that one that cannot be made is the
    // starter's error).
    WatchWorker(std::unique_ptr<MonthWatch> watch, HWND window);
    // Stops the thread, which sees it before its next file, and waits for it.
    ~WatchWorker() override;
    WatchWorker(const WatchWorker&) = delete;
    WatchWorker& operator=(const WatchWorker&) = delete;

    void Review() { thread_->Review(); }
    // Before a batch of the user's that adds read-only over these folders begins.
    void UsersBatchBegins(std::vector<String> folders, std::uint64_t began);

    WatchState State() const;
    const String& Account() const { return account_; }
    String Folder() const { return State().folder; }
    String Month() const { return State().Month(); }
    bool Waiting() const { return State().waiting; }

    // What the thread has for the window since the last call.
    std::vector<String> TakeErrors();  // as the error box words them
    std::vector<WatchNotice> TakeNotices();

private:
    void Failed(const std::exception& error) override;
    void GaveUp(RefusedArrivals::GivenUp givenUp) override;
    void Turned(const MonthWatch& watch, std::size_t refused) override;
    std::optional<UsersBatch> TakeUsersBatch() override;
    void Tell();

    const String account_;
    const HWND window_;
    std::unique_ptr<MonthWatch> watch_;  // the thread's alone
    NewFileMonitor monitor_;             // the thread's alone

    mutable SRWLOCK lock_ = SRWLOCK_INIT;  // over what follows
    WatchState state_;
    std::vector<String> errors_;
    std::vector<WatchNotice> notices_;
    std::optional<UsersBatch> usersBatch_;

    std::unique_ptr<WatchThread> thread_;  // last: the thread goes first
};
