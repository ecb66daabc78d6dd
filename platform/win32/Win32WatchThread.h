#pragma once
// The watch's one thread. It blocks in WaitForMultipleObjects with no timeout of its own on: a
// stop event, a review event, a waitable timer at the first instant of the next month (local
// time), and the read events of its folder watches; a timeout only when the body gives a
// deadline. Asked for nothing, it makes no system call.
#include <windows.h>

#include <atomic>
#include <memory>
#include <optional>

#include "platform/Services.h"
#include "platform/win32/Handles.h"
#include "platform/win32/WorkerThread.h"

class Win32WatchThread : public WatchThread {
public:
    // Raises an error when the thread or its events cannot be made.
    explicit Win32WatchThread(std::function<void(WatchThread&)> body);
    ~Win32WatchThread() override;
    Win32WatchThread(const Win32WatchThread&) = delete;
    Win32WatchThread& operator=(const Win32WatchThread&) = delete;

    void Stop() override;
    void Review() override;
    bool Stopping() const override { return stopping_.load(std::memory_order_relaxed); }
    WatchWake Wait(const std::vector<FolderWatch*>& watches, const LocalDate& monthBegins,
                   std::optional<std::uint64_t> due) override;

private:
    void Arm(const LocalDate& monthBegins);

    const std::function<void(WatchThread&)> body_;
    std::atomic<bool> stopping_{false};
    UniqueKernelHandle stop_;
    UniqueKernelHandle review_;  // resets itself as a wait takes it
    UniqueKernelHandle monthTimer_;
    std::optional<LocalDate> armedFor_;  // the thread's alone: the day the timer is set for
    std::unique_ptr<WorkerThread> thread_;
};
