#pragma once
// The watch on one account's current month folder. The folder follows the calendar: when the
// month begins, the watch moves to the new month's folder. The folder's parent is watched for the
// names of its sub-folders, so that the month folder deleted, renamed away, made anew or replaced
// by a link is seen on the system's report. A folder that is not there yet is waited for on the
// reports of the nearest folder above it that is there; only where no such report can come (a
// share that keeps none, a drive not there) is the folder looked at again now and then. The files
// that arrive in the watched folder are named one at a time and cleared through the folder held,
// the write on each file's own handle being its only look.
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

class MonthWatch {
public:
    // So many reports since the folder was last looked at, or so many files to clear found by a
    // look, make a flood.
    static constexpr std::size_t kFloodReports = 1000;
    // So many arrivals named by reports and not yet cleared make a flood too: while they are
    // cleared one by one, the system takes in the flood's further reports, each for nothing.
    static constexpr std::size_t kFloodBacklog = 200;
    // How often the folder is looked at where no report can tell of it.
    static constexpr std::uint64_t kLookMilliseconds = 10 * 1000;

    // Watches this month's folder of the account, or waits for it. Raises the watch service's
    // error when the folder is there and cannot be watched. SINCE, a file time, moves the watch's
    // beginning earlier (a logon start that waited for its store).
    MonthWatch(String account, String monthParent, std::optional<std::uint64_t> since = std::nullopt);

    // The next arrived file to clear, by its path; nothing when none is waiting. Takes what the
    // system has reported as needed, and waits on the thread for a moment after a flood, where a
    // report may have been dropped. Asks the file system nothing about the file itself.
    std::optional<String> NextArrival(WatchThread& thread);
    // Clears the arrival's read-only bit through the watched folder held: the write reads the word
    // on the file's own handle, so it is the look too. A file gone (renamed or removed right after
    // it arrived, or a folder) waits on the thread for the report that says where it went, and is
    // then no error: Done; one that came back is written again. The report of the watch's own
    // write is no change to look at.
    EntryWriteResult Clear(const String& path, WatchThread& thread);
    // The calendar or the folders may have changed: moves to this month's folder, watches a folder
    // that has appeared or that now stands at the path in place of the one watched (deleted,
    // renamed away, replaced), waits again for one that has gone.
    void Review();
    // A batch of the user's that adds read-only over the folder began at this file time: the files
    // there before it are the user's to keep as the batch leaves them, until one arrives anew.
    void UsersBatchBegan(std::uint64_t began);
    // Whether the file is still one to clear: arrived and not given to the user's batch since.
    bool Arrived(const String& path) const;

    // What the thread waits on: the folder's reports and those above it.
    std::vector<FolderWatch*> Watches() const;
    // The first day of the month after the one watched.
    LocalDate MonthBegins() const;
    // No report tells of the folder: it is looked at every kLookMilliseconds.
    bool NeedsLooks() const { return needsLooks_; }

    const String& Account() const { return account_; }
    const String& Folder() const { return folder_; }  // the month folder watched or waited for
    String Month() const;                             // its name, "yyyy-mm"
    bool Waiting() const { return waiting_; }

private:
    String CurrentMonthFolder();
    std::optional<FileIdentity> PlainFolder() const;
    // Watches the folder, after what is above it. A folder that is there and cannot be watched
    // raises the error, or is waited for and looked at again.
    enum class OnFailure { Raise, Wait };
    void Open(OnFailure onFailure);
    void WatchAbove();
    void Rescan();
    bool TakeReported();
    void Queue(const String& name);
    bool GoneWithAReport(const String& folder, const String& name, WatchThread& thread);
    EntryWriteResult Write(const String& path);
    std::vector<FolderChange> WithoutEchoes(std::vector<FolderChange> changes);
    bool WaitFor(WatchThread& thread, std::uint64_t milliseconds);
    void Forget();
    bool NothingPending() const { return pendingFrom_ == pending_.size(); }
    std::size_t Backlog() const { return pending_.size() - pendingFrom_; }
    bool LookAfterAFlood(WatchThread& thread);
    void LookWithoutReports();
    void WatchAgain();
    void PopPending();

    const String account_;
    const String parent_;
    std::uint64_t since_;  // when the watch began, a file time; a batch of the user's moves it on

    LocalDate month_;  // the day the folder was worked out on; before folder_, which sets it
    String folder_;
    bool waiting_ = false;
    bool needsLooks_ = false;
    bool unwatched_ = false;  // the folder's watch closed while a look after lost reports is worked off
    std::unique_ptr<FolderWatch> watch_;   // on the folder; none while waiting or after a failure
    std::unique_ptr<HeldFolder> held_;     // the same folder, held, while watched
    std::unique_ptr<FolderWatch> above_;   // on the parent, or the nearest folder above that is there
    std::optional<FileIdentity> watched_;  // the folder the watch is on, while not waiting
    Arrivals arrivals_;
    // Names still to look at, first first: those from pendingFrom_ on; the ones before it are done.
    std::vector<String> pending_;
    std::size_t pendingFrom_ = 0;
    std::map<String, std::size_t> queued_;  // the same names, folded as names are compared; the value unused
    std::size_t reportsSinceLook_ = 0;       // taken since the folder was last looked at
    // The files the watch itself has written, folded, and how many reports of those writes are
    // still to come: each clear comes back as a report of the file's attributes, which says
    // nothing new. Another program's change after it comes as a report of its own.
    std::map<String, std::size_t> echoes_;
};

// The notification-area icon's tip while watching or waiting: the title, what is done, the
// account and the month, and on a line of its own how many arrived files the system would not
// let go of read-only; at most 127 characters, the account's name giving way.
String WatchTip(const String& title, const String& account, const String& month, bool waiting,
                std::size_t refused = 0);
