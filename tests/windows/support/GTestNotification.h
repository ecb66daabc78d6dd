#pragma once
// GoogleTest's Notification is built on std::mutex, which the win32 thread model's C++ runtime has
// only from GCC 13 on. This one, on a Windows event, takes its place (GTEST_HAS_NOTIFICATION_);
// the build includes it ahead of every file that sees GoogleTest's headers.
#include <windows.h>

namespace testing {
namespace internal {

class Notification {
public:
    Notification() : event_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~Notification() { ::CloseHandle(event_); }
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;

    void Notify() { ::SetEvent(event_); }
    void WaitForNotification() { ::WaitForSingleObject(event_, INFINITE); }

private:
    HANDLE event_;
};

}  // namespace internal
}  // namespace testing
