#pragma once
#include "platform/Services.h"
#include "platform/win32/Win32TaskbarProgress.h"

class Win32Busy : public BusyService {
public:
    void ShowProgress(WindowHandle window, std::uint64_t done, std::uint64_t total) override;

private:
    Win32TaskbarProgress taskbar_;
};
