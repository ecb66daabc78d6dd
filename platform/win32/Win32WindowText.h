#pragma once
#include <windows.h>

#include "text/Text.h"

// A window's whole text: its length first, then the text itself.
String ReadWindowText(HWND window);
