#pragma once
#include "platform/Services.h"

// Task Scheduler 2.0 through its COM API, in the root task folder.
class Win32TaskScheduler : public TaskSchedulerService {
public:
    String UserId() override;
    void RegisterTask(const String& name, const String& xml) override;
    void DeleteTask(const String& name) override;
    std::optional<String> TaskCommand(const String& name) override;
};
