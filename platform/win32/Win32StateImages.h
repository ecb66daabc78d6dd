#pragma once
// The tree's check-box looks as a state image list whose image index is the TNodeCheckState:
// 1 unchecked, 2 checked, 3 partial, 4 dimmed, 5 exclusion (0 is no image). Built by hand: which
// looks a tree control makes for itself, and in what order, differs between comctl32 and Wine.
#include <windows.h>

#include "platform/win32/Win32Theme.h"
#include "platform/win32/Win32UiHandles.h"

ImageListHandle CreateCheckStateImages(HWND tree);
