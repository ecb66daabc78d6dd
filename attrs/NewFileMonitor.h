#pragma once
// The watch's thread: it waits on the system for the month folder's reports and the month's
// beginning, and takes each arrived file from the report to the write of its word, itself.
#include <exception>
#include <optional>
#include <vector>

#include "attrs/MonthWatch.h"
#include "attrs/RefusedArrivals.h"
#include "platform/Services.h"

// An arrival loses a set read-only bit; the other bits of the write-back mask stay, and no bit is
// ever set. The word is read on the file's own handle, opened relative to the folder it arrived
// in, which a watch holds for as long as it watches it: the write path of the batch.
EntryWriteResult ClearReadOnlyOfEntry(HeldFolder& Folder, const String& Name);

// The same for a file named by its path, its folder held for this one file. When the file system
// refuses the write (the file is still there, read-only), its reason; a file that is gone raises
// the path check's error. LOOKEDAT is the word a look has just read: a file it shows writable is
// left alone.
// FOLDER, when given, is the file's folder held already (the one the watch reads).
std::optional<String> ClearReadOnlyOfArrival(const String& Path,
                                             std::uint32_t lookedAt = INVALID_FILE_ATTRIBUTES_WORD,
                                             HeldFolder* Folder = nullptr);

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
