#pragma once
// One copy of the program per user session. The first start holds a named mutex in the session's
// namespace; a later start finds it held, asks the first copy's window to come forward (out of the
// notification area when it is there) and ends.
#include <windows.h>

#include "platform/win32/Handles.h"

class OneCopy {
public:
    OneCopy();
    // Whether this start is the session's first copy. A mutex that cannot be made at all lets the
    // start run: one copy too many is better than none.
    bool First() const { return first_; }

private:
    UniqueKernelHandle mutex_;
    bool first_ = true;
};

// The message by which a later start asks the first copy's main window to come forward.
UINT ComeForwardMessage();
// Asks the first copy's main window to come forward, waiting a little for a copy whose window is
// still being made. False when no such window turned up.
bool AskFirstCopyForward();
