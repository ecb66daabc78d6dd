#pragma once
// The program's run once the platform is in place: both windows, then the message loop.
#include <windows.h>

#include "text/Text.h"

// Returns the exit code. An error while the windows are made shows the error box and ends the
// run; either way both windows have ended when this returns, before the platform they used goes.
// A NOTICE is shown once the window runs.
int RunProgram(const String& title, const String& notice = String());

// One message taken from the thread's queue: the dialog keys of the window it belongs to (Tab,
// arrows between radio buttons, Enter for the default button), then its window procedure.
void DispatchQueuedMessage(MSG& msg);
// The same, and a WM_QUIT while the main window lives asks for its close. False when the loop ends:
// the WM_QUIT that follows the window's end.
bool HandleQueuedMessage(MSG& msg);
