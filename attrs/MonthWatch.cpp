#include "attrs/MonthWatch.h"

#include <algorithm>

#include "attrs/ArrivalWrite.h"
#include "attrs/AttributeWord.h"
#include "attrs/FolderWait.h"
#include "text/Exception.h"
#include "store/MonthFolders.h"

MonthWatch::MonthWatch(String account, String monthParent, std::optional<std::uint64_t> since)
    : account_(std::move(account)),
      parent_(std::move(monthParent)),
      since_(since ? *since : Platform().clock->FileTimeNow()),
      folder_(CurrentMonthFolder())
{
    Open(OnFailure::Raise);
}

String MonthWatch::CurrentMonthFolder()
{
    month_ = Platform().clock->Today();
    return GetYearMonthDirs(parent_, MonthMode::CurMonth, month_, {}).front();
}

String MonthWatch::Month() const { return LastPathComponent(folder_); }

LocalDate MonthWatch::MonthBegins() const { return NextMonthBegins(month_); }

std::vector<FolderWatch*> MonthWatch::Watches() const
{
    std::vector<FolderWatch*> watches;
    for (FolderWatch* watch : {watch_.get(), above_.get()})
        if (watch)
            watches.push_back(watch);
    return watches;
}

// The month folder at its path, when it is there and no link.
std::optional<FileIdentity> MonthWatch::PlainFolder() const
{
    FileSystemService& fs = *Platform().fs;
    return fs.PlainFolderExists(folder_) ? fs.FolderIdentity(folder_) : std::nullopt;
}

void MonthWatch::Open(OnFailure onFailure)
{
    unwatched_ = false;
    watch_.reset();
    held_.reset();
    // Another folder, or none: what was reported of the one before speaks of nothing there now.
    Forget();
    // Above first: a folder that appears after the look below is reported.
    WatchAbove();
    watched_ = PlainFolder();
    waiting_ = !watched_;
    if (waiting_)
        return;
    try {
        watch_ = Platform().watches->Watch(folder_, FolderWatchScope::Entries);
    } catch (const Exception&) {
        if (onFailure == OnFailure::Raise)
            throw;
        // Without a watch the folder is waited for, and looked at again.
        waiting_ = true;
        watched_.reset();
        needsLooks_ = true;
        return;
    }
    held_ = Platform().fs->HoldFolder(folder_);
    Rescan();  // what came while no one watched this folder
}

// The parent's sub-folder names while it is there; else those of the nearest folder above it that
// is there, until the next folder down appears. Where none can be watched, looks stand in.
void MonthWatch::WatchAbove()
{
    above_ = WatchNearestFolder(parent_);
    needsLooks_ = !above_;
}

void MonthWatch::Rescan()
{
    reportsSinceLook_ = 0;
    echoes_.clear();  // the look reads every file's word: what a report still to come says, it sees
    for (const DirEntry& entry : Platform().fs->FindEntries(folder_)) {
        if (entry.IsDotEntry() || entry.IsDirectory() || entry.IsLink() || entry.created < since_)
            continue;
        arrivals_.Arrive(entry.name);
        // One the listing shows writable needs no look: after a flood whose reports ran over, every
        // look at the folder would otherwise name again all the files already cleared. Should it
        // become read-only later, its report names it.
        if (entry.attributes & FILE_ATTRIBUTE_READONLY_BIT)
            Queue(entry.name);
    }
}

void MonthWatch::Queue(const String& name)
{
    if (queued_.emplace(AsciiLowerCase(name), 0).second)
        pending_.push_back(name);
}

// The names looked at are dropped now and then, not one at a time: a flood of arrivals costs no
// more than it brings.
void MonthWatch::PopPending()
{
    queued_.erase(AsciiLowerCase(pending_[pendingFrom_]));
    if (++pendingFrom_ * 2 >= pending_.size()) {
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(pendingFrom_));
        pendingFrom_ = 0;
    }
}

void MonthWatch::Forget()
{
    arrivals_ = Arrivals();
    pending_.clear();
    pendingFrom_ = 0;
    queued_.clear();
    echoes_.clear();
}

void MonthWatch::Review()
{
    const String folder = CurrentMonthFolder();
    const bool moved = !SameText(folder, folder_);
    folder_ = folder;
    // Above first, as ever: what changes after the look below is reported.
    if (!moved && watch_ && !above_)
        WatchAbove();
    // A folder renamed away, deleted or made a link keeps its watch but is no longer this month's
    // folder: the plain folder at the path now, or none, is what counts.
    if (moved || !watch_ || PlainFolder() != watched_)
        Open(OnFailure::Wait);
}

// The files in the folder before the batch began are the user's: the reports of the batch's own
// writes then name no arrival, and no look at the folder names them again. One that arrives anew
// (created, moved in, renamed in) is an arrival as ever.
void MonthWatch::UsersBatchBegan(std::uint64_t began)
{
    if (waiting_)
        return;
    since_ = std::max(since_, began);
    for (const DirEntry& entry : Platform().fs->FindEntries(folder_))
        if (!entry.IsDotEntry() && entry.created < began)
            arrivals_.Forget(entry.name);
}

bool MonthWatch::Arrived(const String& path) const
{
    return SameText(ExtractFileDir(path), folder_) && arrivals_.Has(LastPathComponent(path));
}

// Waits on the thread for the folder's reports, or the time. False when the thread is to stop. A
// review asked for meanwhile is made at once; the month's beginning is one.
bool MonthWatch::WaitFor(WatchThread& thread, std::uint64_t milliseconds)
{
    const std::uint64_t due = Platform().clock->Milliseconds() + milliseconds;
    switch (thread.Wait(Watches(), MonthBegins(), due)) {
    case WatchWake::Stop:
        return false;
    case WatchWake::Review:
    case WatchWake::MonthBegins:
        Review();
        return true;
    default:
        return true;
    }
}

// Wine has been seen to drop one report of a flood of thousands without the word that reports
// were lost: once such a flood has been worked off and a moment has passed without a report, the
// folder is looked at. A pause in the middle of a flood brings its next reports instead. True when
// either came.
bool MonthWatch::LookAfterAFlood(WatchThread& thread)
{
    constexpr std::uint64_t kQuietMilliseconds = 100;
    if (waiting_ || !watch_ || reportsSinceLook_ < kFloodReports)
        return false;
    if (!WaitFor(thread, kQuietMilliseconds))
        return false;
    if (!TakeReported() && !waiting_)
        Rescan();
    return true;
}

// True when there was something to take.
bool MonthWatch::TakeReported()
{
    bool took = false;
    if (watch_) {
        std::vector<FolderChange> changes = watch_->TakeChanges();
        took = !changes.empty();
        reportsSinceLook_ += changes.size();
        changes = WithoutEchoes(std::move(changes));
        const auto has = [&](FolderChangeKind kind) {
            return std::any_of(changes.begin(), changes.end(), [&](const FolderChange& c) { return c.kind == kind; });
        };
        for (const String& name : arrivals_.Apply(changes))
            Queue(name);
        if (has(FolderChangeKind::Ended)) {
            watch_.reset();
            Review();
        } else if (has(FolderChangeKind::Lost) || Backlog() >= kFloodBacklog) {
            LookWithoutReports();
        }
    }
    // A sub-folder's name came or went above: the folder at the month's path may be another now.
    if (above_) {
        const std::vector<FolderChange> changes = above_->TakeChanges();
        if (!changes.empty()) {
            took = true;
            if (changes.back().kind == FolderChangeKind::Ended)
                above_.reset();
            Review();
        }
    }
    return took;
}

// Reports were lost (the system's buffer ran over), or arrive faster than they are worked off: a
// flood. The folder is looked at with its watch closed: each file the flood still brings, and each clear of the look,
// would otherwise cost the system a report that says nothing the look does not. Once the look is
// worked off the folder is watched again and looked at once more (Open), before anything more is
// taken as done.
void MonthWatch::LookWithoutReports()
{
    watch_.reset();
    unwatched_ = true;
    Rescan();
}

// The look without reports is worked off: the watch comes back. A look then that finds another
// flood's worth of files to clear is worked off without reports again; one that finds fewer leaves
// the watch open, so that a trickle of arrivals after a flood costs no look at the folder each.
void MonthWatch::WatchAgain()
{
    unwatched_ = false;
    Open(OnFailure::Wait);
    if (watch_ && Backlog() >= kFloodReports)
        LookWithoutReports();
}

// A report of the watch's own write says nothing new and costs no look. It is told from another
// program's change by its order: each write set a word and comes back as one report of the name's
// attributes, and a change made after it comes after that report. (A system that merged two such
// reports of one name into one, or dropped one, would hide the other program's change until the
// folder is next looked at, after a flood or lost reports.)
std::vector<FolderChange> MonthWatch::WithoutEchoes(std::vector<FolderChange> changes)
{
    if (echoes_.empty())
        return changes;
    std::vector<FolderChange> kept;
    kept.reserve(changes.size());
    for (FolderChange& change : changes) {
        const auto echo = change.name.empty() ? echoes_.end() : echoes_.find(AsciiLowerCase(change.name));
        if (echo != echoes_.end()) {
            if (change.kind == FolderChangeKind::Modified) {
                if (--echo->second == 0)
                    echoes_.erase(echo);
                continue;
            }
            // Gone from the name: a report still to come of its write speaks of another file.
            if (change.kind == FolderChangeKind::Removed || change.kind == FolderChangeKind::RenamedFrom)
                echoes_.erase(echo);
        }
        kept.push_back(std::move(change));
    }
    return kept;
}

namespace {

// At most two seconds for the report that explains a file gone before its write: a rename reaches
// the watch a moment after the file has its new name, and on a busy machine that moment has been
// longer than half a second. Only a file that went without any report waits that long; the wait
// is the thread's, which a stop ends at once.
constexpr int kMostWaitsForGone = 40;
constexpr std::uint64_t kWaitForGoneMilliseconds = 50;

}  // namespace

// The report of a removal or rename may be on its way: it is waited for a little. True when one
// came that says where the file went (or the watch moved on, or is to stop), or a folder stands at
// the name; false for a file that came back under its name, or when nothing came.
bool MonthWatch::GoneWithAReport(const String& folder, const String& name, WatchThread& thread)
{
    const String path = folder + u"\\" + name;
    // Without reports the look that comes once the watch is back tells where it went.
    if (unwatched_)
        return true;
    for (int wait = 0; wait < kMostWaitsForGone; ++wait) {
        if (wait > 0 && !WaitFor(thread, kWaitForGoneMilliseconds))
            return true;
        TakeReported();
        if (folder_ != folder || !arrivals_.Has(name))
            return true;
        const std::uint32_t word = Platform().fs->GetAttributes(path);
        if (word != INVALID_FILE_ATTRIBUTES_WORD)
            return (word & FILE_ATTR_DIRECTORY) != 0;  // a folder is no received file
    }
    return false;
}

// Through the watched folder held while the file lies in it, else through its folder held for this
// one write.
EntryWriteResult MonthWatch::Write(const String& path)
{
    HeldFolder* const held = held_ && SameText(ExtractFileDir(path), folder_) ? held_.get() : nullptr;
    const EntryWriteResult written = ClearReadOnlyOfPath(path, held);
    if (written.written && held && watch_)
        ++echoes_[AsciiLowerCase(LastPathComponent(path))];
    return written;
}

EntryWriteResult MonthWatch::Clear(const String& path, WatchThread& thread)
{
    const EntryWriteResult written = Write(path);
    if (written.outcome != EntryWrite::Gone)
        return written;
    if (GoneWithAReport(ExtractFileDir(path), LastPathComponent(path), thread))
        return EntryWriteResult{};
    return Write(path);
}

std::optional<String> MonthWatch::NextArrival(WatchThread& thread)
{
    for (;;) {
        if (thread.Stopping())
            return std::nullopt;
        if (NothingPending() && unwatched_) {
            WatchAgain();
            continue;
        }
        if (NothingPending() && !TakeReported() && !LookAfterAFlood(thread))
            return std::nullopt;
        if (NothingPending())
            continue;
        const String name = pending_[pendingFrom_];
        PopPending();
        if (arrivals_.Has(name))
            return folder_ + u"\\" + name;
    }
}

String WatchTip(const String& title, const String& account, const String& month, bool waiting, std::size_t refused)
{
    constexpr std::size_t kMostCharacters = 127;
    const String before = title + (waiting ? u" - 等待文件夹 " : u" - 正在监视 ");
    String after = u" / " + month;
    if (refused > 0)
        after += u"\n" + UIntToStr(refused) + u" 个新文件无法去除只读属性";
    String name = account;
    const std::size_t fixed = before.size() + after.size();
    if (fixed + name.size() > kMostCharacters) {
        std::size_t keep = kMostCharacters > fixed + 1 ? kMostCharacters - fixed - 1 : 0;
        if (keep > 0 && IsHighSurrogate(name[keep - 1]))
            --keep;  // a character is not cut in half
        name = name.substr(0, keep) + u"…";
    }
    return (before + name + after).substr(0, kMostCharacters);
}
