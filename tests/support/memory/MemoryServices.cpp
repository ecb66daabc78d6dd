/*
 * Answers the shell, security, task, process, dialog, watch and worker services from containers
 * that a test fills and reads. Report puts changes into the records of the matching open watches
 * and then wakes the watch threads. These are no real threads: the body runs inside the call that
 * wakes it, asks Wait why it was woken and collects the changes from its watches. A wake during a
 * run is only noted and leads to another round, so bodies and worker steps do not re-enter
 * themselves.
 */
#include "tests/support/memory/MemoryServices.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "common/uCommon.h"
#include "text/ErrorTexts.h"
#include "text/Exception.h"
#include "tests/support/memory/MemoryRegistry.h"

// Asking for the folder also writes it to the registry, so the value appears there only after this
// call, and only when both a folder and a registry are set.
std::optional<String> MemoryShell::DocumentsFolder()
{
    if (documents && shellFolders)
        shellFolders->PutString(RegistryRoot::CurrentUser,
                                u"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", u"Personal",
                                *documents);
    return documents;
}

void MemoryShell::Execute(WindowHandle owner, const String& verb, const String& file)
{
    executed.push_back({owner, verb, file});
}

bool MemoryShell::NotifyIcon(NotifyIconAction action, const NotifyIconData& icon)
{
    const auto key = std::make_pair(icon.window, icon.id);
    const bool present = icons.count(key) != 0;
    // Failures are used up one for each add, before presence is looked at: with a count of 2 the
    // third add is the first that can succeed.
    if (action == NotifyIconAction::Add && failIconAdds > 0) {
        --failIconAdds;
        return false;
    }
    if (present != (action == NotifyIconAction::Modify))
        return false;  // an add of an icon already there, a modify of one that is not
    // Window and id together identify an icon, and a modify replaces the whole of what was kept
    // for it.
    icons[key] = icon;
    if (!icon.notice.empty())
        notices.push_back(icon.notice);
    return true;
}

ObjectSecurity MemorySecurity::AdministratorsOnly()
{
    return ObjectSecurity{Trustee::Administrators,
                          false,
                          {{Trustee::TrustedInstaller, 0x1F01FF, true, false},
                           {Trustee::Administrators, 0x1301BF, true, false},
                           {Trustee::System, 0x1301BF, true, false},
                           {Trustee::Other, 0x1200A9, true, false},         // Users: read and run
                           {Trustee::Other, 0x10000000, true, true}}};  // CREATOR OWNER, for what is made inside
}

ObjectSecurity MemorySecurity::UserMayChange()
{
    return ObjectSecurity{Trustee::Other,
                          false,
                          {{Trustee::System, 0x1F01FF, true, false},
                           {Trustee::Administrators, 0x1F01FF, true, false},
                           {Trustee::Other, 0x1F01FF, true, false}}};
}

// C:\ as Windows sets it up: users may make folders in it and own what they make there, nothing more.
ObjectSecurity MemorySecurity::DriveRoot()
{
    return ObjectSecurity{Trustee::TrustedInstaller,
                          false,
                          {{Trustee::Administrators, 0x1F01FF, true, false},
                           {Trustee::System, 0x1F01FF, true, false},
                           {Trustee::Other, 0x1200A9, true, false},         // Users: read and run
                           {Trustee::Other, 0x4, true, false},              // Authenticated Users: add folders
                           {Trustee::Other, 0x1301BF, true, true}}};  // ... and modify what is made inside
}

void MemorySecurity::Set(const String& path, std::optional<ObjectSecurity> security)
{
    objects_[AsciiLowerCase(path)] = std::move(security);
}

std::optional<ObjectSecurity> MemorySecurity::Read(const String& path)
{
    const auto found = objects_.find(AsciiLowerCase(path));
    // What was set wins over the defaults below, even when it is an empty optional, which is then
    // the answer.
    if (found != objects_.end())
        return found->second;
    const String lower = AsciiLowerCase(path);
    // Only the form with the backslash counts as a drive root: "C:\" has three characters, "C:"
    // has two.
    if (lower.size() == 3 && lower[1] == u':' && lower[2] == u'\\')
        return DriveRoot();
    const String under = AsciiLowerCase(programFiles);
    // The prefix must end at the end of the path or at a backslash. With "C:\Program Files" as the
    // folder, "C:\Program Files (x86)" begins the same way but has a space there and is not
    // inside.
    const bool protectedPlace = lower.rfind(under, 0) == 0 && (lower.size() == under.size() || lower[under.size()] == u'\\');
    return protectedPlace ? AdministratorsOnly() : UserMayChange();
}

std::optional<String> MemorySecurity::FinalPath(const String& path)
{
    if (unreadable.count(path))
        return std::nullopt;
    const auto found = finalPaths.find(path);
    return found == finalPaths.end() ? path : found->second;
}

void MemoryTaskScheduler::RegisterTask(const String& name, const String& xml)
{
    // Thrown before the map is touched, so a failed registration leaves an earlier task of that
    // name in place.
    if (failRegister)
        throw EOleSysError(*failRegister);
    tasks[name] = xml;
}

void MemoryTaskScheduler::DeleteTask(const String& name)
{
    if (failDelete)
        throw EOleSysError(*failDelete);
    tasks.erase(name);
}

std::optional<String> MemoryTaskScheduler::TaskCommand(const String& name)
{
    const auto task = tasks.find(name);
    if (task == tasks.end())
        return std::nullopt;
    const std::size_t from = task->second.find(u"<Command>"), to = task->second.find(u"</Command>");
    // The opening tag has 9 characters: with it at 0 and the closing tag at 14, the text is the 5
    // characters from 9 on. A task without the tags gives an empty string, as no value means there
    // is no such task.
    return from == String::npos || to == String::npos ? String() : task->second.substr(from + 9, to - from - 9);
}

void MemoryShell::MakeShortcut(const String& link, const String& target)
{
    if (failShortcut)
        throw EOleSysError(*failShortcut);
    shortcuts[link] = target;
}

Bytes MemoryProcess::RunningImage()
{
    if (failImage)
        throw EFOpenError(*failImage);
    return image;
}

std::vector<String> MemoryProcess::Arguments()
{
    std::vector<String> all{exePath};
    all.insert(all.end(), extraArguments.begin(), extraArguments.end());
    return all;
}

std::optional<std::array<std::uint32_t, 2>> MemoryProcess::FileVersion(const String& path)
{
    // The names are kept as the test wrote them, so each is folded and compared in turn.
    for (const auto& [name, words] : versions)
        if (AsciiLowerCase(name) == AsciiLowerCase(path))
            return words;
    return std::nullopt;
}

int RecordingDialogs::ShowMessageBox(WindowHandle, const String& text, const String& caption, std::uint32_t flags)
{
    // The box is recorded before Showing runs and the answer is taken after it, so Showing can
    // inspect the box and still queue the answer to it.
    boxes.push_back({text, caption, flags});
    if (Showing)
        Showing(boxes.back());
    if (answers.empty())
        return 1;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
}

std::optional<String> RecordingDialogs::PickFolder(WindowHandle, const String& title)
{
    folderTitles.push_back(title);
    if (folderAnswers.empty())
        return std::nullopt;
    auto answer = folderAnswers.front();
    folderAnswers.pop_front();
    return answer;
}

namespace {

// The caller's end of a record that the service also keeps. Destroying the watch marks the record
// closed, so Report passes over it while a test can still read it.
class MemoryFolderWatch : public FolderWatch {
public:
    explicit MemoryFolderWatch(std::shared_ptr<MemoryFolderWatches::Record> record) : record_(std::move(record)) {}
    ~MemoryFolderWatch() override { record_->open = false; }
    // Hands the changes over and empties the record in one step, so each change is taken once.
    std::vector<FolderChange> TakeChanges() override { return std::exchange(record_->waiting, {}); }
    const MemoryFolderWatches::Record& Record() const { return *record_; }

private:
    std::shared_ptr<MemoryFolderWatches::Record> record_;
};

// The year decides first, then the month, then the day: 31 December 2024 is before 1 January 2025.
bool Before(const LocalDate& a, const LocalDate& b)
{
    return std::tie(a.year, a.month, a.day) < std::tie(b.year, b.month, b.day);
}

// Runs its body in the call that wakes it. The service lists it by raw pointer, so the destructor
// has to take it off that list.
class MemoryWatchThread : public WatchThread {
public:
    MemoryWatchThread(MemoryFolderWatches& service, std::function<void(WatchThread&)> body)
        : service_(service), body_(std::move(body))
    {
    }
    ~MemoryWatchThread() override { service_.Gone(this); }

    void Stop() override { stopping_ = true; }
    void Review() override
    {
        // Set before the wake, because the body may run inside that call and its Wait looks for
        // this flag.
        review_ = true;
        Wake();
    }
    bool Stopping() const override { return stopping_; }

    // Does not block. It notes the call and returns the first reason present; failing that, it
    // lets Meanwhile act once, given a due time and a watch, and looks again. Idle says that
    // nothing came.
    WatchWake Wait(const std::vector<FolderWatch*>& watches, const LocalDate& monthBegins,
                   std::optional<std::uint64_t> due) override
    {
        service_.waits.push_back({watches.size(), monthBegins, due});
        if (const std::optional<WatchWake> wake = Come(watches, monthBegins, due))
            return *wake;
        if (due && service_.Meanwhile && !watches.empty()) {
            service_.Meanwhile(static_cast<const MemoryFolderWatch*>(watches.front())->Record().folder);
            if (const std::optional<WatchWake> wake = Come(watches, monthBegins, due))
                return *wake;
        }
        return WatchWake::Idle;
    }

    // Runs the body, unless it runs already: then once more after it.
    void Wake()
    {
        // With Schedule set, a wake only marks the thread and calls Schedule; the body runs later,
        // from RunScheduled. A wake during such a run goes on below and asks for another round.
        if (service_.Schedule && !scheduledRun_) {
            scheduled_ = true;
            service_.Schedule();
            return;
        }
        again_ = true;
        if (running_ || stopping_)
            return;
        running_ = true;
        while (again_ && !stopping_) {
            // Cleared before the body runs, so a wake that comes during it is not lost. Several
            // wakes in one round lead to a single further round.
            again_ = false;
            body_(*this);
        }
        running_ = false;
    }

    void RunScheduled()
    {
        // The mark is cleared as it is read: many wakes since the last time make one run, and a
        // thread that was not woken does nothing.
        if (!std::exchange(scheduled_, false))
            return;
        scheduledRun_ = true;
        again_ = true;
        if (!running_ && !stopping_) {
            running_ = true;
            while (again_ && !stopping_) {
                again_ = false;
                body_(*this);
            }
            running_ = false;
        }
        scheduledRun_ = false;
    }

private:
    // The order of the tests is their priority, with stopping first and the due time last. A
    // review is used up by being returned, while reports are only looked at and go on being the
    // answer until the body takes them.
    std::optional<WatchWake> Come(const std::vector<FolderWatch*>& watches, const LocalDate& monthBegins,
                                  std::optional<std::uint64_t> due)
    {
        if (stopping_)
            return WatchWake::Stop;
        if (std::exchange(review_, false))
            return WatchWake::Review;
        for (FolderWatch* watch : watches)
            if (!static_cast<const MemoryFolderWatch*>(watch)->Record().waiting.empty())
                return WatchWake::Reports;
        // Holds from the first day itself: on 1 March a month beginning on 1 March has begun, as
        // the two dates are equal.
        if (!Before(service_.Clock().Today(), monthBegins))
            return WatchWake::MonthBegins;
        if (due && Now() >= *due)
            return WatchWake::Due;
        return std::nullopt;
    }
    // The steady count without moving it (a fixed clock may step at each look).
    std::uint64_t Now()
    {
        auto* fixed = dynamic_cast<FixedClock*>(&service_.Clock());
        return fixed ? fixed->milliseconds : service_.Clock().Milliseconds();
    }

    MemoryFolderWatches& service_;
    const std::function<void(WatchThread&)> body_;
    bool stopping_ = false;
    bool review_ = false;
    bool running_ = false;
    bool again_ = false;
    bool scheduled_ = false;     // due to run at the next RunScheduled
    bool scheduledRun_ = false;  // running from RunScheduled: what comes meanwhile is seen by its waits
};

}  // namespace

std::unique_ptr<FolderWatch> MemoryFolderWatches::Watch(const String& folder, FolderWatchScope scope)
{
    if (failWatch)
        throw EInOutError(*failWatch);
    for (const String& refusing : unwatchable)
        if (SameText(refusing, folder))
            throw EInOutError(CannotWatchFolderText(folder, u"The request is not supported"));
    // With the in-memory file system this lookup also runs its BeforeCall hook.
    if (!fs_.DirectoryExists(folder))
        throw EInOutError(CannotWatchFolderText(folder, u"The system cannot find the path specified"));
    auto record = std::make_shared<Record>();
    record->folder = folder;
    record->scope = scope;
    made.push_back(record);
    return std::make_unique<MemoryFolderWatch>(record);
}

std::unique_ptr<WatchThread> MemoryFolderWatches::Start(std::function<void(WatchThread&)> body)
{
    ++threadsStarted;
    auto thread = std::make_unique<MemoryWatchThread>(*this, std::move(body));
    // Listed before the first wake, because the body may run inside it and cause reports that have
    // to reach this thread. The caller does not hold the thread yet during that run.
    threads_.push_back(thread.get());
    thread->Wake();
    return thread;
}

void MemoryFolderWatches::Gone(WatchThread* thread)
{
    threads_.erase(std::remove(threads_.begin(), threads_.end(), thread), threads_.end());
}

void MemoryFolderWatches::Report(const String& folder, const std::vector<FolderChange>& changes, bool ofFolders)
{
    if (dropping)
        return;
    bool came = false;
    for (const auto& record : made) {
        if (!record->open || !SameText(record->folder, folder))
            continue;
        for (const FolderChange& change : changes) {
            // These two kinds concern the watch as a whole and not an entry, so they reach a watch
            // of folder names even when the report is not about folders.
            const bool noName = change.kind == FolderChangeKind::Lost || change.kind == FolderChangeKind::Ended;
            if (record->scope == FolderWatchScope::FolderNames && !ofFolders && !noName)
                continue;
            if (record->scope == FolderWatchScope::FolderNames && change.kind == FolderChangeKind::Modified)
                continue;
            record->waiting.push_back(change);
            came = true;
        }
    }
    // Waking waits until the records are filled, so a thread with several matching watches sees
    // them all. It also has to stay outside the loop, as a body that opens a watch adds to the
    // list being walked.
    if (came)
        Tick();
}

void MemoryFolderWatches::Tick()
{
    // Walks a copy, since a body that starts another thread adds to the list meanwhile.
    for (WatchThread* thread : std::vector<WatchThread*>(threads_))
        static_cast<MemoryWatchThread*>(thread)->Wake();
}

void MemoryFolderWatches::RunScheduled()
{
    // A body may end another thread of this copy, so each is looked up in the current list before
    // it is used.
    for (WatchThread* thread : std::vector<WatchThread*>(threads_))
        if (std::find(threads_.begin(), threads_.end(), thread) != threads_.end())
            static_cast<MemoryWatchThread*>(thread)->RunScheduled();
}

void MemoryFolderWatches::ReviewAll()
{
    for (WatchThread* thread : std::vector<WatchThread*>(threads_))
        thread->Review();
}

std::vector<String> MemoryFolderWatches::OpenFolders(FolderWatchScope scope) const
{
    std::vector<String> folders;
    for (const auto& record : made)
        if (record->open && record->scope == scope)
            folders.push_back(record->folder);
    return folders;
}

namespace {

// Runs its step inside Wake. Its number stands in the service's list meanwhile; when one step
// wakes another worker the numbers stack up, the innermost last.
class MemoryWorker : public Worker {
public:
    MemoryWorker(std::function<void()> step, std::size_t number, std::vector<std::size_t>& running)
        : step_(std::move(step)), number_(number), running_(running)
    {
    }
    void Wake() override
    {
        // A wake from within the step returns just below, and the loop then runs the step once
        // more instead of nesting it.
        again_ = true;
        if (stepping_)
            return;
        stepping_ = true;
        running_.push_back(number_);
        while (again_) {
            again_ = false;
            step_();
        }
        // Workers woken from the step have taken their own numbers off by now, so the last one is
        // this worker's.
        running_.pop_back();
        stepping_ = false;
    }

private:
    std::function<void()> step_;
    const std::size_t number_;
    std::vector<std::size_t>& running_;  // the service's
    bool stepping_ = false;
    bool again_ = false;
};

}  // namespace

std::unique_ptr<Worker> MemoryWorkers::Start(std::function<void()> step)
{
    ++started;
    // Counted before use, so the first worker has number 1.
    return std::make_unique<MemoryWorker>(std::move(step), started, running);
}
