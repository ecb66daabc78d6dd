/*
 * A watch thread loops here, sleeping until a folder reports, the month turns or it is told
 * otherwise; the reason for waking decides whether news is posted, the watches move or the loop
 * ends.
 */
#include "ui/LogonStoreWait.h"

#include "store/MonthFolders.h"

LogonStoreWait::LogonStoreWait(std::vector<String> folders, HWND window)
    : window_(window), wait_(std::move(folders))
{
    Tell();
    Start();
}

void LogonStoreWait::Start()
{
    thread_ = Platform().watches->Start([this](WatchThread& thread) { Run(thread); });
}

LogonStoreWait::~LogonStoreWait()
{
    // The thread uses wait_ and window_, so it must end before they go.
    thread_->Stop();
    thread_.reset();
}

void LogonStoreWait::Run(WatchThread& thread)
{
    for (;;) {
        // Worked out anew on each pass, so a turned month is followed by the next.
        const LocalDate monthBegins = NextMonthBegins(Platform().clock->Today());
        switch (thread.Wait(wait_.Watches(), monthBegins, std::nullopt)) {
        case WatchWake::Stop:
        case WatchWake::Idle:
            return;
        case WatchWake::Review:
            wait_.Rewatch();
            break;
        case WatchWake::Reports:
            if (wait_.TakeReported())
                Tell();
            break;
        default:
            Tell();  // the month the tip names has turned
            break;
        }
    }
}

void LogonStoreWait::Tell() { ::PostMessageW(window_, WM_STORENEWS, 0, 0); }
