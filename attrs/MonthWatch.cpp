#include "attrs/MonthWatch.h"

#include <algorithm>

#include "attrs/AttributeWord.h"
#include "platform/Exception.h"
#include "store/MonthFolders.h"

MonthWatch::MonthWatch(String account, String monthParent, WindowHandle window, std::uint32_t message,
                       std::optional<std::uint64_t> since)
    : account_(std::move(account)),
      parent_(std::move(monthParent)),
      window_(window),
      message_(message),
      since_(since ? *since : Platform().clock->FileTimeNow()),
      folder_(CurrentMonthFolder())
{
    Open(OnFailure::Raise);
}

String MonthWatch::CurrentMonthFolder() const
{
    return GetYearMonthDirs(parent_, MonthMode::CurMonth, Platform().clock->Today(), {}).front();
}

String MonthWatch::Month() const { return LastPathComponent(folder_); }

// The month folder at its path, when it is there and no link.
std::optional<FileIdentity> MonthWatch::PlainFolder() const
{
    FileSystemService& fs = *Platform().fs;
    return fs.PlainFolderExists(folder_) ? fs.FolderIdentity(folder_) : std::nullopt;
}

void MonthWatch::Open(OnFailure onFailure)
{
    FolderWatchService& watches = *Platform().watches;
    watch_.reset();
    watched_ = PlainFolder();
    waiting_ = !watched_;
    // Another folder, or none: what was reported of the one before speaks of nothing there now.
    Forget();
    try {
        watch_ = watches.Watch(waiting_ ? parent_ : folder_, window_, message_);
    } catch (const Exception&) {
        if (onFailure == OnFailure::Raise && !waiting_)
            throw;
        // Without a watch the folder is waited for: every review tries again.
        waiting_ = true;
        watched_.reset();
        return;
    }
    if (!waiting_)
        Rescan();  // what came while no one watched this folder
}

void MonthWatch::Rescan()
{
    reportsSinceLook_ = 0;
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
}

void MonthWatch::Review()
{
    const String folder = CurrentMonthFolder();
    const bool moved = !SameText(folder, folder_);
    folder_ = folder;
    // A folder renamed away, deleted or made a link keeps its watch but is no longer this month's
    // folder: the plain folder at the path now, or none, is what counts.
    if (moved || !watch_ || PlainFolder() != watched_)
        Open(OnFailure::Wait);
}

// Wine has been seen to drop one report of a flood of thousands without the word that reports
// were lost: once such a flood has been worked off and a moment has passed without a report, the
// folder is looked at. A pause in the middle of a flood brings its next reports instead. True when
// either came.
bool MonthWatch::LookAfterAFlood()
{
    constexpr std::size_t kFloodReports = 1000;
    constexpr std::uint32_t kQuietMilliseconds = 100;
    if (waiting_ || !watch_ || reportsSinceLook_ < kFloodReports)
        return false;
    watch_->WaitForChanges(kQuietMilliseconds);
    if (!TakeReported())
        Rescan();
    return true;
}

// True when there was something to take.
bool MonthWatch::TakeReported()
{
    if (!watch_)
        return false;
    const std::vector<FolderChange> changes = watch_->TakeChanges();
    if (changes.empty())
        return false;
    const auto has = [&](FolderChangeKind kind) {
        return std::any_of(changes.begin(), changes.end(), [&](const FolderChange& c) { return c.kind == kind; });
    };
    if (waiting_) {
        Review();  // anything in the parent: the folder may be there now
        return true;
    }
    reportsSinceLook_ += changes.size();
    for (const String& name : arrivals_.Apply(changes))
        Queue(name);
    if (has(FolderChangeKind::Lost))
        Rescan();
    if (has(FolderChangeKind::Ended)) {
        watch_.reset();
        Review();
    }
    return true;
}

namespace {

// At most two seconds for the report that explains a file gone before its look: a rename reaches
// the window a moment after the file has its new name, and on a busy machine that moment has been
// longer than half a second. Only a file that went without any report waits that long.
constexpr int kMostWaitsForGone = 40;
constexpr std::uint32_t kWaitForGoneMilliseconds = 50;

}  // namespace

// The report of a removal or rename may be on its way: it is waited for a little. True when one
// came that says where the file went (or the watch moved on); otherwise the word of a file that
// came back under its name.
bool MonthWatch::WaitForWordOfGone(const String& folder, const String& name, std::uint32_t& word)
{
    const String path = folder + u"\\" + name;
    for (int wait = 0; wait < kMostWaitsForGone; ++wait) {
        if (wait > 0 && watch_)
            watch_->WaitForChanges(kWaitForGoneMilliseconds);
        TakeReported();
        if (folder_ != folder || !arrivals_.Has(name))
            return true;
        word = Platform().fs->GetAttributes(path);
        if (word != INVALID_FILE_ATTRIBUTES_WORD)
            return false;
    }
    return false;
}

bool MonthWatch::GoneWithAReport(const String& path)
{
    std::uint32_t word = INVALID_FILE_ATTRIBUTES_WORD;
    return WaitForWordOfGone(ExtractFileDir(path), LastPathComponent(path), word);
}

std::optional<Arrival> MonthWatch::NextArrival()
{
    FileSystemService& fs = *Platform().fs;
    for (;;) {
        if (NothingPending() && !TakeReported() && !LookAfterAFlood())
            return std::nullopt;
        if (NothingPending())
            continue;
        const String folder = folder_;
        const String name = pending_[pendingFrom_];
        const String path = folder + u"\\" + name;
        std::uint32_t word = fs.GetAttributes(path);
        // Gone already: a file that went without a word is named, and its look reports it gone.
        if (word == INVALID_FILE_ATTRIBUTES_WORD)
            WaitForWordOfGone(folder, name, word);
        if (folder_ != folder || NothingPending() || pending_[pendingFrom_] != name)
            continue;  // the watch moved on meanwhile
        PopPending();
        if (!arrivals_.Has(name))
            continue;
        // A folder is no received file; a writable file has nothing to clear: every clear comes back
        // as a report of the file's attributes, and most reports of a flood are those.
        const std::uint32_t kind = word & (FILE_ATTR_DIRECTORY | FILE_ATTRIBUTE_READONLY_BIT);
        if (word != INVALID_FILE_ATTRIBUTES_WORD && kind != FILE_ATTRIBUTE_READONLY_BIT)
            continue;
        return Arrival{path, word};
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
