#pragma once
// A control window's procedure put in front of its class's own, with the object it belongs to
// found from the window. SetWindowSubclass would do the same, but it keeps its state in a window
// property and reads it on every message, and a window property is a round trip to Wine's server
// (some 30 µs): over a thousand of them before the main window is first painted. Here the state
// stays in this process, for the windows of the one thread that runs them.
#include <windows.h>

using SubclassProcedure = LRESULT (*)(void* owner, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Puts procedure in front of the window's own and answers the procedure it had, which procedure
// hands the messages it does not take on to (CallWindowProcW); nullptr when that failed.
WNDPROC InstallSubclass(HWND window, SubclassProcedure procedure, void* owner);

// The owner given to InstallSubclass, or nullptr for a window without a subclass of this kind.
void* SubclassOwner(HWND window);

// The window's messages go to its own procedure again. Where another subclass has been put in
// front since, the window keeps passing through here, straight to its own procedure, until it ends.
void RemoveSubclass(HWND window);
