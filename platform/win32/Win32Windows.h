#pragma once
#include "platform/Services.h"

class Win32Windows : public WindowService {
public:
    void PostMsg(WindowHandle window, std::uint32_t msg, std::uintptr_t w, std::intptr_t l) override;
    void SwitchToThisWindow(WindowHandle window, bool altTab) override;
};
