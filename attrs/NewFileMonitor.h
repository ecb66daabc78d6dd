#pragma once
// The watch's thread: it waits on the system for the month folder's reports and the month's
// beginning, and takes each arrived file from the report to the write of its word, itself.
#include <exception>
#include <optional>
#include <vector>

#include "attrs/ArrivalWrite.h"
#include "attrs/MonthWatch.h"
#include "attrs/RefusedArrivals.h"
#include "platform/Services.h"

// A batch of the user's that adds read-only, as the watch hears of it before it begins.
struct UsersBatch {
    std::vector<String> folders;
    std::uint64_t began = 0;  // a file time
};

// The window's side, as the thread sees it: what it is told, and what it hands the thread.
class MonitorHost {
public:
    virtual ~MonitorHost() = default;
    virtual void Failed(const std::exception& error) = 0;      // for the error box
    virtual void GaveUp(RefusedArrivals::GivenUp givenUp) = 0;  // for the one notice
    // After each turn of the thread: what it watches or waits for now.
    virtual void Turned(const MonthWatch& watch, std::size_t refused) = 0;
    // A batch of the user's that has been announced since the last call.
    virtual std::optional<UsersBatch> TakeUsersBatch() = 0;
};

class NewFileMonitor {
public:
    NewFileMonitor(MonthWatch& watch, MonitorHost& host) : watch_(watch), host_(host) {}
    // The thread's body: returns when the thread is to stop.
    void Run(WatchThread& thread);

private:
    void Turn(WatchWake wake, WatchThread& thread);
    void ClearArrivals(WatchThread& thread);
    bool TakeUsersBatch();
    std::optional<std::uint64_t> Due() const;

    MonthWatch& watch_;
    MonitorHost& host_;
    RefusedArrivals refused_;
    bool started_ = false;
    std::uint64_t lastLook_ = 0;
};
