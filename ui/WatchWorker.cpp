/*
 * Carries news between one month watch, run on its own thread, and the window. The monitor's
 * callbacks store errors, notices and the latest state under lock_, then post WM_WATCHNEWS without
 * data; the window collects them through State, TakeErrors and TakeNotices, the last two emptying
 * their list. A user's batch goes the other way: it is left under the same lock and the thread is
 * asked for a review.
 */
#include "ui/WatchWorker.h"

#include "platform/win32/WorkerThread.h"
#include "ui/ErrorReport.h"

WatchWorker::WatchWorker(std::unique_ptr<MonthWatch> watch, HWND window)
    : account_(watch->Account()), window_(window), watch_(std::move(watch)), monitor_(*watch_, *this)
{
    // Written without the lock, since the thread that shares state_ starts only on the next line.
    state_ = WatchState{account_, watch_->Folder(), watch_->Waiting(), 0};
    thread_ = Platform().watches->Start([this](WatchThread& thread) { monitor_.Run(thread); });
}

WatchWorker::~WatchWorker()
{
    thread_->Stop();
    thread_.reset();
}

void WatchWorker::UsersBatchBegins(std::vector<String> folders, std::uint64_t began)
{
    {
        const ExclusiveLock locked(lock_);
        // A batch the thread has not taken yet is replaced, not queued.
        usersBatch_ = UsersBatch{std::move(folders), began};
    }
    thread_->Review();
}

std::optional<UsersBatch> WatchWorker::TakeUsersBatch()
{
    const ExclusiveLock locked(lock_);
    return std::exchange(usersBatch_, std::nullopt);
}

void WatchWorker::Failed(const std::exception& error)
{
    String text = ErrorReportText(error);
    {
        const ExclusiveLock locked(lock_);
        errors_.push_back(std::move(text));
    }
    Tell();
}

void WatchWorker::GaveUp(RefusedArrivals::GivenUp givenUp)
{
    {
        const ExclusiveLock locked(lock_);
        notices_.push_back({std::move(givenUp.paths), std::move(givenUp.reason)});
    }
    Tell();
}

void WatchWorker::Turned(const MonthWatch& watch, std::size_t refused)
{
    const WatchState now{account_, watch.Folder(), watch.Waiting(), refused};
    bool changed = false;
    {
        const ExclusiveLock locked(lock_);
        // account_ is const and so not compared; a turn that changes nothing posts no message.
        changed = now.folder != state_.folder || now.waiting != state_.waiting || now.refused != state_.refused;
        state_ = now;
    }
    if (changed)
        Tell();
}

void WatchWorker::Tell() { ::PostMessageW(window_, WM_WATCHNEWS, 0, 0); }

WatchState WatchWorker::State() const
{
    const ExclusiveLock locked(lock_);
    return state_;
}

std::vector<String> WatchWorker::TakeErrors()
{
    std::vector<String> taken;
    const ExclusiveLock locked(lock_);
    taken.swap(errors_);
    return taken;
}

std::vector<WatchNotice> WatchWorker::TakeNotices()
{
    std::vector<WatchNotice> taken;
    const ExclusiveLock locked(lock_);
    taken.swap(notices_);
    return taken;
}
