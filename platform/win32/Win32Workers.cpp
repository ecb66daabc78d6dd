#include "platform/win32/Win32Workers.h"

#include "platform/ErrorTexts.h"
#include "platform/Exception.h"
#include "platform/win32/SystemError.h"
#include "platform/win32/WorkerThread.h"

namespace {

class Win32Worker : public Worker {
public:
    Win32Worker(std::function<void()> step, DWORD interval)
        : step_(std::move(step)),
          interval_(interval == 0 ? INFINITE : interval),
          stop_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          wake_(::CreateEventW(nullptr, FALSE, FALSE, nullptr))
    {
        if (!stop_ || !wake_)
            throw Exception(WorkerNotMadeText(LastErrorMessage()));
        thread_ = std::make_unique<WorkerThread>([this] { Run(); });
        if (!thread_->Started())
            throw Exception(WorkerNotMadeText(LastErrorMessage()));
    }
    ~Win32Worker() override
    {
        ::SetEvent(stop_.Get());
        thread_.reset();
    }

    void Wake() override { ::SetEvent(wake_.Get()); }

private:
    void Run()
    {
        const HANDLE events[] = {stop_.Get(), wake_.Get()};
        for (;;) {
            const DWORD woken = ::WaitForMultipleObjects(2, events, FALSE, interval_);
            if (woken != WAIT_OBJECT_0 + 1 && woken != WAIT_TIMEOUT)
                return;
            step_();
        }
    }

    const std::function<void()> step_;
    const DWORD interval_;
    UniqueKernelHandle stop_;
    UniqueKernelHandle wake_;  // resets itself as the step starts: wakes during a step bring one more
    std::unique_ptr<WorkerThread> thread_;
};

}  // namespace

std::unique_ptr<Worker> Win32Workers::Start(std::function<void()> step, std::uint32_t intervalMilliseconds)
{
    return std::make_unique<Win32Worker>(std::move(step), intervalMilliseconds);
}
