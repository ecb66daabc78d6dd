#include "platform/win32/Win32WatchThread.h"

#include <algorithm>
#include <iterator>

#include "text/ErrorTexts.h"
#include "text/Exception.h"
#include "platform/win32/FileTime.h"
#include "platform/win32/SystemError.h"
#include "platform/win32/Win32FolderWatch.h"

namespace {

bool SameDay(const LocalDate& a, const LocalDate& b) { return a.year == b.year && a.month == b.month && a.day == b.day; }

// Midnight at the start of the day, local time, as a file time (UTC).
std::optional<std::uint64_t> LocalMidnight(const LocalDate& day)
{
    SYSTEMTIME local{};
    local.wYear = static_cast<WORD>(day.year);
    local.wMonth = static_cast<WORD>(day.month);
    local.wDay = static_cast<WORD>(day.day);
    SYSTEMTIME utc{};
    FILETIME at{};
    if (!::TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc) || !::SystemTimeToFileTime(&utc, &at))
        return std::nullopt;
    return FileTimeValue(at);
}

}  // namespace

Win32WatchThread::Win32WatchThread(std::function<void(WatchThread&)> body)
    : body_(std::move(body)),
      stop_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      review_(::CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      monthTimer_(::CreateWaitableTimerW(nullptr, TRUE, nullptr))
{
    if (!stop_ || !review_ || !monthTimer_)
        throw Exception(WorkerNotMadeText(LastErrorMessage()));
    thread_ = std::make_unique<WorkerThread>([this] { body_(*this); });
    if (!thread_->Started())
        throw Exception(WorkerNotMadeText(LastErrorMessage()));
}

Win32WatchThread::~Win32WatchThread()
{
    Stop();
    thread_.reset();
}

void Win32WatchThread::Stop()
{
    stopping_ = true;
    ::SetEvent(stop_.Get());
}

void Win32WatchThread::Review() { ::SetEvent(review_.Get()); }

// Set again only for another day, or after the clock was set or the timer went off: a wait makes
// no call for it otherwise.
void Win32WatchThread::Arm(const LocalDate& monthBegins)
{
    if (armedFor_ && SameDay(*armedFor_, monthBegins))
        return;
    FILETIME nowTime{};
    ::GetSystemTimeAsFileTime(&nowTime);
    const std::uint64_t now = FileTimeValue(nowTime);
    std::uint64_t at = LocalMidnight(monthBegins).value_or(0);
    // Already past by the system's clock while the calendar says otherwise (a zone just changed):
    // a minute later, not a wait that ends at once again and again.
    constexpr std::uint64_t kMinute = 60ull * 10'000'000;
    if (at <= now)
        at = now + kMinute;
    LARGE_INTEGER due{};
    due.QuadPart = static_cast<LONGLONG>(at);  // positive: an absolute time
    if (::SetWaitableTimer(monthTimer_.Get(), &due, 0, nullptr, nullptr, FALSE))
        armedFor_ = monthBegins;
}

WatchWake Win32WatchThread::Wait(const std::vector<FolderWatch*>& watches, const LocalDate& monthBegins,
                                 std::optional<std::uint64_t> due)
{
    if (Stopping())
        return WatchWake::Stop;
    Arm(monthBegins);
    HANDLE events[MAXIMUM_WAIT_OBJECTS] = {stop_.Get(), review_.Get(), monthTimer_.Get()};
    DWORD count = 3;
    for (FolderWatch* watch : watches)
        if (count < std::size(events))
            events[count++] = static_cast<Win32FolderWatch*>(watch)->Reported();
    DWORD timeout = INFINITE;
    if (due) {
        const std::uint64_t now = ::GetTickCount64();
        timeout = *due > now ? static_cast<DWORD>(std::min<std::uint64_t>(*due - now, INFINITE - 1)) : 0;
    }
    const DWORD woke = ::WaitForMultipleObjects(count, events, FALSE, timeout);
    switch (woke) {
    case WAIT_OBJECT_0:
        return WatchWake::Stop;
    case WAIT_OBJECT_0 + 1:
        armedFor_.reset();  // the clock may have been set: the month's first instant is worked out again
        return WatchWake::Review;
    case WAIT_OBJECT_0 + 2:
        armedFor_.reset();
        return WatchWake::MonthBegins;
    case WAIT_TIMEOUT:
        return WatchWake::Due;
    default:
        if (woke > WAIT_OBJECT_0 + 2 && woke < WAIT_OBJECT_0 + count)
            return WatchWake::Reports;
        return WatchWake::Stop;  // the wait itself failed: the thread ends rather than spin
    }
}
