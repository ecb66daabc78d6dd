#pragma once
#include "platform/Services.h"

class Win32Workers : public WorkerService {
public:
    std::unique_ptr<Worker> Start(std::function<void()> step) override;
};
