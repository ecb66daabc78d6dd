#pragma once
// The watch on one account's current month folder. The folder follows the calendar: at each
// review the watch moves to this month's folder. A folder that is not there yet is waited for
// (its parent is watched, and every review looks again) and watched once it appears. The files
// that arrive in the watched folder are named, one at a time, for a look at their read-only bit.
//
// The moment the watch began divides the files: one created since then that the system's reports
// missed (a folder that appeared while the watch waited or moved, reports that were lost) is found
// by a look at the folder; one created before is never named.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include "attrs/Arrivals.h"
#include "platform/Services.h"

// An arrived file as its look found it.
struct Arrival {
    String path;
    std::uint32_t word = INVALID_FILE_ATTRIBUTES_WORD;  // when it could not be looked at
};

class MonthWatch {
public:
    // Watches this month's folder of the account, or waits for it. Raises the watch service's
    // error when the folder is there and cannot be watched. The system's reports are announced to
    // the window by the message, which carries nothing. SINCE, a file time, moves the watch's
    // beginning earlier (a logon start that waited for its store).
    MonthWatch(String account, String monthParent, WindowHandle window, std::uint32_t message,
               std::optional<std::uint64_t> since = std::nullopt);

    // The next arrived file that is read-only, or could not be looked at, and what its look read;
    // nothing when none is waiting. Takes what the system has reported as needed.
    std::optional<Arrival> NextArrival();
    // A file named that was gone when it was worked on (renamed or removed right after its
    // look): true when the system's reports say where it went, so that its going is no error.
    bool GoneWithAReport(const String& path);
    // The calendar or the folders may have changed: moves to this month's folder, watches a folder
    // that has appeared or that now stands at the path in place of the one watched (deleted,
    // renamed away, replaced), waits again for one that has gone.
    void Review();

    const String& Account() const { return account_; }
    const String& Folder() const { return folder_; }  // the month folder watched or waited for
    String Month() const;                             // its name, "yyyy-mm"
    bool Waiting() const { return waiting_; }

private:
    String CurrentMonthFolder() const;
    std::optional<FileIdentity> PlainFolder() const;
    // Watches the folder, or its parent while the folder is missing. A folder that is there and
    // cannot be watched raises the error, or is waited for until the next review.
    enum class OnFailure { Raise, Wait };
    void Open(OnFailure onFailure);
    void Rescan();
    bool TakeReported();
    void Queue(const String& name);
    bool WaitForWordOfGone(const String& folder, const String& name, std::uint32_t& word);
    void Forget();
    bool NothingPending() const { return pendingFrom_ == pending_.size(); }
    bool LookAfterAFlood();
    void PopPending();

    const String account_;
    const String parent_;
    const WindowHandle window_;
    const std::uint32_t message_;
    const std::uint64_t since_;  // when the watch began, a file time

    String folder_;
    bool waiting_ = false;
    std::unique_ptr<FolderWatch> watch_;  // on the folder, or on its parent while waiting; none after a failure
    std::optional<FileIdentity> watched_;  // the folder the watch is on, while not waiting
    Arrivals arrivals_;
    // Names still to look at, first first: those from pendingFrom_ on; the ones before it are done.
    std::vector<String> pending_;
    std::size_t pendingFrom_ = 0;
    std::map<String, std::size_t> queued_;  // the same names, folded as names are compared; the value unused
    std::size_t reportsSinceLook_ = 0;       // taken since the folder was last looked at

};

// The notification-area icon's tip while watching or waiting: the title, what is done, the
// account and the month, and on a line of its own how many arrived files the system would not
// let go of read-only; at most 127 characters, the account's name giving way.
String WatchTip(const String& title, const String& account, const String& month, bool waiting,
                std::size_t refused = 0);
