#include "platform/win32/Win32Workers.h"

#include "text/ErrorTexts.h"
#include "text/Exception.h"
#include "platform/win32/SystemError.h"
#include "platform/win32/WorkerThread.h"

namespace {

class Win32Worker : public Worker {
public:
    explicit Win32Worker(std::function<void()> step)
        : step_(std::move(step)),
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
            if (::WaitForMultipleObjects(2, events, FALSE, INFINITE) != WAIT_OBJECT_0 + 1)
                return;
            step_();
        }
    }

    const std::function<void()> step_;
    UniqueKernelHandle stop_;
    UniqueKernelHandle wake_;  // resets itself as the step starts: wakes during a step bring one more
    std::unique_ptr<WorkerThread> thread_;
};

}  // namespace

std::unique_ptr<Worker> Win32Workers::Start(std::function<void()> step)
{
    return std::make_unique<Win32Worker>(std::move(step));
}
