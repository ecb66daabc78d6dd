#include "ui/WatchWorker.h"

#include "attrs/NewFileMonitor.h"
#include "platform/win32/WorkerThread.h"
#include "ui/ErrorReport.h"

WatchWorker::WatchWorker(std::unique_ptr<MonthWatch> watch, HWND window)
    : account_(watch->Account()), window_(window), watch_(std::move(watch))
{
    state_ = WatchState{account_, watch_->Folder(), watch_->Waiting(), 0};
    lastReview_ = Platform().clock->Milliseconds();
    worker_ = Platform().workers->Start([this] { Step(); }, kFollowMilliseconds);
    worker_->Wake();  // what the watch found at its start
}

WatchWorker::~WatchWorker()
{
    stopping_ = true;
    worker_.reset();
}

void WatchWorker::Review()
{
    reviewAsked_ = true;
    worker_->Wake();
}

// One turn of the thread: the review when due, the arrivals, the refused files, then what the
// window should hear of.
void WatchWorker::Step()
{
    const std::uint64_t now = Platform().clock->Milliseconds();
    if (reviewAsked_.exchange(false) || now - lastReview_ >= kFollowMilliseconds) {
        lastReview_ = now;
        try {
            watch_->Review();
        } catch (const std::exception& error) {
            Fail(error);
        }
    }
    ClearArrivals();
    RefusedArrivals::GivenUp givenUp = refused_.Retry(now);
    if (!givenUp.paths.empty()) {
        const ExclusiveLock locked(lock_);
        notices_.push_back({std::move(givenUp.paths), std::move(givenUp.reason)});
    }
    Publish();
}

// Each arrived file in turn, each under its own error report, so that a file that vanished stops
// no other.
void WatchWorker::ClearArrivals()
{
    for (;;) {
        if (stopping_)
            return;
        std::optional<Arrival> arrival;
        try {
            arrival = watch_->NextArrival();
            if (!arrival)
                return;
            if (const std::optional<String> why = ClearReadOnlyOfArrival(arrival->path, arrival->word))
                refused_.Add(arrival->path, *why, Platform().clock->Milliseconds());
        } catch (const std::exception& error) {
            if (!arrival) {
                Fail(error);
                return;  // the watch itself failed: the next turn looks again
            }
            if (!watch_->GoneWithAReport(arrival->path))
                Fail(error);
        }
    }
}

void WatchWorker::Fail(const std::exception& error)
{
    String text = ErrorReportText(error);
    const ExclusiveLock locked(lock_);
    errors_.push_back(std::move(text));
}

void WatchWorker::Publish()
{
    const WatchState now{account_, watch_->Folder(), watch_->Waiting(), refused_.Count()};
    bool news = false;
    {
        const ExclusiveLock locked(lock_);
        news = now.folder != state_.folder || now.waiting != state_.waiting || now.refused != state_.refused ||
               !errors_.empty() || !notices_.empty();
        state_ = now;
    }
    if (news)
        ::PostMessageW(window_, WM_WATCHNEWS, 0, 0);
}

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
