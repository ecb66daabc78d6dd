#pragma once
#include <windows.h>

// One message taken from the thread's queue: the dialog keys of the form it belongs to (Tab,
// arrows between radio buttons, Enter for the default button), then its window procedure.
void DispatchQueuedMessage(MSG& msg);
