#pragma once
// The watch's file work on a thread of its own: the system's reports taken, each arrived file
// looked at and its read-only bit cleared, the month and the folder at its path looked at again
// every second, refused files tried again. The window relays the system's word that changes came
// and asks for reviews; the thread posts WM_WATCHNEWS when what the window shows should change
// or an error is to be shown. Boxes and the notification area stay the window's.
#include <windows.h>

#include <atomic>
#include <memory>
#include <vector>

#include "attrs/MonthWatch.h"
#include "attrs/RefusedArrivals.h"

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

class WatchWorker {
public:
    // How often the month and the folder at its path are looked at again.
    static constexpr std::uint32_t kFollowMilliseconds = 1000;

    // Takes over a watch made on the window's thread (so that one that cannot be made is the
    // starter's error).
    WatchWorker(std::unique_ptr<MonthWatch> watch, HWND window);
    // Stops between two files and waits for the thread.
    ~WatchWorker();
    WatchWorker(const WatchWorker&) = delete;
    WatchWorker& operator=(const WatchWorker&) = delete;

    void ChangesCame() { worker_->Wake(); }
    void Review();

    WatchState State() const;
    const String& Account() const { return account_; }
    String Folder() const { return State().folder; }
    String Month() const { return State().Month(); }
    bool Waiting() const { return State().waiting; }

    // What the thread has for the window since the last call.
    std::vector<String> TakeErrors();  // as the error box words them
    std::vector<WatchNotice> TakeNotices();

private:
    void Step();
    void ClearArrivals();
    void Publish();
    void Fail(const std::exception& error);

    const String account_;
    const HWND window_;
    std::unique_ptr<MonthWatch> watch_;  // the thread's alone
    RefusedArrivals refused_;            // the thread's alone
    std::uint64_t lastReview_ = 0;       // the thread's alone
    std::atomic<bool> reviewAsked_{false};
    std::atomic<bool> stopping_{false};

    mutable SRWLOCK lock_ = SRWLOCK_INIT;  // over what follows
    WatchState state_;
    std::vector<String> errors_;
    std::vector<WatchNotice> notices_;

    std::unique_ptr<Worker> worker_;  // last: the thread goes first
};
