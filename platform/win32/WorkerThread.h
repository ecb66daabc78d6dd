#pragma once
// A thread that runs one piece of work and is waited for when its owner goes, and the lock its
// owner shares with it. The C++ runtime the product links has no std::thread or std::mutex (the
// win32 thread model before GCC 13), so these are the system's own.
#include <windows.h>

#include <functional>
#include <memory>

#include "platform/win32/Handles.h"

class ExclusiveLock {
public:
    explicit ExclusiveLock(SRWLOCK& lock) : lock_(lock) { ::AcquireSRWLockExclusive(&lock_); }
    ~ExclusiveLock() { ::ReleaseSRWLockExclusive(&lock_); }
    ExclusiveLock(const ExclusiveLock&) = delete;
    ExclusiveLock& operator=(const ExclusiveLock&) = delete;

private:
    SRWLOCK& lock_;
};

class WorkerThread {
public:
    // Starts the work; false from Started() when the system would not make the thread.
    explicit WorkerThread(std::function<void()> work) : work_(std::make_unique<std::function<void()>>(std::move(work)))
    {
        thread_.Reset(::CreateThread(nullptr, 0, &WorkerThread::Start, work_.get(), 0, nullptr));
    }
    ~WorkerThread() { Join(); }
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    bool Started() const { return static_cast<bool>(thread_); }
    // Returns once the work has ended.
    void Join()
    {
        if (thread_)
            ::WaitForSingleObject(thread_.Get(), INFINITE);
    }

private:
    static DWORD WINAPI Start(void* work)
    {
        (*static_cast<std::function<void()>*>(work))();
        return 0;
    }

    std::unique_ptr<std::function<void()>> work_;
    UniqueKernelHandle thread_;
};
