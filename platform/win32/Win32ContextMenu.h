#pragma once
// WM_CONTEXTMENU on a control's window: the control's pop-up menu, where the user asked for it.
#include <windows.h>

#include "platform/Controls.h"

// Shows the control's pop-up menu at the point in lParam (screen coordinates), or at the window's
// corner when the keyboard asked; false when the control has none.
bool ShowContextMenu(HWND window, const TControl& control, LPARAM lParam);
