#include "attrs/MonthWatch.h"

#include <algorithm>

#include "platform/Exception.h"
#include "store/MonthFolders.h"

MonthWatch::MonthWatch(String account, String monthParent, WindowHandle window, std::uint32_t message)
    : account_(std::move(account)),
      parent_(std::move(monthParent)),
      window_(window),
      message_(message),
      since_(Platform().clock->FileTimeNow()),
      folder_(CurrentMonthFolder())
{
    Open(OnFailure::Raise);
}

String MonthWatch::CurrentMonthFolder() const
{
    return GetYearMonthDirs(parent_, MonthMode::CurMonth, Platform().clock->Today(), {}).front();
}

String MonthWatch::Month() const { return LastPathComponent(folder_); }

void MonthWatch::Open(OnFailure onFailure)
{
    FolderWatchService& watches = *Platform().watches;
    watch_.reset();
    waiting_ = !Platform().fs->PlainFolderExists(folder_);
    if (waiting_) {
        // A folder that is not there holds nothing to look at.
        arrivals_ = Arrivals();
        pending_.clear();
    }
    try {
        watch_ = watches.Watch(waiting_ ? parent_ : folder_, window_, message_);
    } catch (const Exception&) {
        if (onFailure == OnFailure::Raise && !waiting_)
            throw;
        // Without a watch the folder is waited for: every review tries again.
        waiting_ = true;
        return;
    }
    if (!waiting_)
        Rescan();  // what came while no one watched this folder
}

void MonthWatch::Rescan()
{
    for (const DirEntry& entry : Platform().fs->FindEntries(folder_)) {
        if (entry.IsDotEntry() || entry.IsDirectory() || entry.IsLink() || entry.created < since_)
            continue;
        arrivals_.Arrive(entry.name);
        Queue(entry.name);
    }
}

void MonthWatch::Queue(const String& name)
{
    const auto same = [&](const String& queued) { return SameText(queued, name); };
    if (std::none_of(pending_.begin(), pending_.end(), same))
        pending_.push_back(name);
}

void MonthWatch::Review()
{
    const String folder = CurrentMonthFolder();
    const bool moved = !SameText(folder, folder_);
    if (moved) {
        folder_ = folder;
        arrivals_ = Arrivals();
        pending_.clear();
    }
    const bool there = Platform().fs->PlainFolderExists(folder_);
    if (moved || !watch_ || there == waiting_)
        Open(OnFailure::Wait);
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

std::optional<String> MonthWatch::NextArrival()
{
    FileSystemService& fs = *Platform().fs;
    for (;;) {
        if (pending_.empty() && !TakeReported())
            return std::nullopt;
        if (pending_.empty())
            continue;
        const String folder = folder_;
        const String name = pending_.front();
        const String path = folder + u"\\" + name;
        std::uint32_t word = fs.GetAttributes(path);
        // Gone already: the report of its removal or rename may be on its way. It is waited for a
        // little; a file that went without a word is named, and its look reports it gone.
        for (int wait = 0; word == INVALID_FILE_ATTRIBUTES_WORD && wait < kMostWaitsForGone; ++wait) {
            if (wait > 0 && watch_)
                watch_->WaitForChanges(kWaitForGoneMilliseconds);
            TakeReported();
            if (folder_ != folder || !arrivals_.Has(name))
                break;
            word = fs.GetAttributes(path);
        }
        if (folder_ != folder || pending_.empty() || pending_.front() != name)
            continue;  // the watch moved on meanwhile
        pending_.erase(pending_.begin());
        if (!arrivals_.Has(name))
            continue;
        if (word != INVALID_FILE_ATTRIBUTES_WORD && (word & FILE_ATTR_DIRECTORY))
            continue;  // a folder is no received file
        return path;
    }
}

String WatchTip(const String& title, const String& account, const String& month, bool waiting)
{
    constexpr std::size_t kMostCharacters = 127;
    const String before = title + (waiting ? u" - 等待文件夹 " : u" - 正在监视 ");
    const String after = u" / " + month;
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
