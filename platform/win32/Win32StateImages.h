#pragma once
// The tree's check-box looks as a state image list whose image index is the TNodeCheckState:
// 1 unchecked, 2 checked, 3 partial, 4 dimmed, 5 exclusion (0 is no image). Built by hand because
// comctl32 builds only some of them (and Wine's only the first two), in an order of its own.
#include <windows.h>

#include "platform/win32/Win32UiHandles.h"

ImageListHandle CreateCheckStateImages(HWND tree);
