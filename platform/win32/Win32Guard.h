#pragma once
// The edge between the system's code that calls a window procedure and the program's handlers.
#include <functional>

#include "platform/Forms.h"

// An error leaving the handler goes to the application's error report; noexcept because nothing
// may unwind through the system's frames (anything that is not an error of ours ends the program).
inline void RunHandler(const std::function<void()>& handler) noexcept
{
    Application.Guard(handler);
}
