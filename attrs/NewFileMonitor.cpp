#include "attrs/NewFileMonitor.h"

#include <algorithm>

#include "platform/FileUtils.h"
#include "text/Text.h"

void NewFileMonitor::Run(WatchThread& thread)
{
    if (!started_) {
        started_ = true;
        Turn(WatchWake::Reports, thread);  // what the watch found at its start
    }
    for (;;) {
        const WatchWake wake = thread.Wait(watch_.Watches(), watch_.MonthBegins(), Due());
        if (wake == WatchWake::Stop || wake == WatchWake::Idle)
            return;
        Turn(wake, thread);
    }
}

// Nothing is due while nothing waits for a retry and reports can tell of the folder.
std::optional<std::uint64_t> NewFileMonitor::Due() const
{
    std::optional<std::uint64_t> due = refused_.Due();
    if (watch_.NeedsLooks()) {
        const std::uint64_t look = lastLook_ + MonthWatch::kLookMilliseconds;
        due = due ? std::min(*due, look) : look;
    }
    return due;
}

// One wake: the review it asks for, the arrivals, the refused files due again, then what the
// window should hear of.
void NewFileMonitor::Turn(WatchWake wake, WatchThread& thread)
{
    const std::uint64_t now = Platform().clock->Milliseconds();
    const bool lookDue = watch_.NeedsLooks() && now - lastLook_ >= MonthWatch::kLookMilliseconds;
    if (wake == WatchWake::Review || wake == WatchWake::MonthBegins || lookDue) {
        lastLook_ = now;
        try {
            TakeUsersBatch();
            watch_.Review();
        } catch (const std::exception& error) {
            host_.Failed(error);
        }
    }
    ClearArrivals(thread);
    RefusedArrivals::GivenUp givenUp = refused_.Retry(Platform().clock->Milliseconds());
    if (!givenUp.paths.empty())
        host_.GaveUp(std::move(givenUp));
    host_.Turned(watch_, refused_.Count());
}

// Each arrived file in turn, each under its own error report, so that a file that vanished stops
// no other. A stop is seen before each file.
void NewFileMonitor::ClearArrivals(WatchThread& thread)
{
    while (!thread.Stopping()) {
        std::optional<String> arrival;
        try {
            TakeUsersBatch();
            arrival = watch_.NextArrival(thread);
            if (!arrival)
                return;
            // The user's batch announced since the file was named may have made it the user's.
            if (TakeUsersBatch() && !watch_.Arrived(*arrival))
                continue;
            const EntryWriteResult written = watch_.Clear(*arrival, thread);
            if (written.outcome == EntryWrite::Refused)
                refused_.Add(*arrival, written.reason, Platform().clock->Milliseconds());
            else if (written.outcome == EntryWrite::Gone)
                CheckFilePath(*arrival);  // gone without a word of where: its error
        } catch (const std::exception& error) {
            host_.Failed(error);
            if (!arrival)
                return;  // the watch itself failed: the next wake looks again
        }
    }
}

// True when a batch of the user's over the watched folder was announced: the watch has given it
// the files there before it.
bool NewFileMonitor::TakeUsersBatch()
{
    const std::optional<UsersBatch> batch = host_.TakeUsersBatch();
    if (!batch)
        return false;
    const auto watched = [&](const String& folder) { return SameText(TrimPathChars(folder, u" \\"), watch_.Folder()); };
    if (!std::any_of(batch->folders.begin(), batch->folders.end(), watched))
        return false;
    watch_.UsersBatchBegan(batch->began);
    return true;
}
