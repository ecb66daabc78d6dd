#pragma once
#include "platform/Services.h"

class Win32Windows : public WindowService {
public:
    void ReleaseCapture() override;
    std::intptr_t SendMsg(WindowHandle window, std::uint32_t msg, std::uintptr_t w, std::intptr_t l) override;
    void PostMsg(WindowHandle window, std::uint32_t msg, std::uintptr_t w, std::intptr_t l) override;
    void SwitchToThisWindow(WindowHandle window, bool altTab) override;
    void SetTimer(WindowHandle window, std::uintptr_t id, std::uint32_t milliseconds) override;
    void KillTimer(WindowHandle window, std::uintptr_t id) override;
};
