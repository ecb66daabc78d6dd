#pragma once
#include "platform/Services.h"

class Win32Input : public InputService {
public:
    Point CursorPos() override;
    bool ShiftDown() override;
};
