#pragma once
#include "platform/Services.h"

class Win32Windows : public WindowService {
public:
    void SwitchToThisWindow(WindowHandle window, bool altTab) override;
};
