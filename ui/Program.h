#pragma once
// The program's run once the platform is in place: both windows, then the message loop.
#include "platform/Text.h"

// Returns the exit code. An error while the windows are made shows the error box and ends the
// run; either way every form has ended when this returns, before the platform it used goes.
int RunProgram(const String& title);
