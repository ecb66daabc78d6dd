#pragma once
#include "platform/Services.h"

class Win32Clock : public ClockService {
public:
    LocalDate Today() override;
    std::uint64_t FileTimeNow() override;
    std::uint64_t Milliseconds() override;
};
