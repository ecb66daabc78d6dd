#pragma once
// The visual-styles functions, taken from System32's uxtheme.dll when it is there: the program
// runs elevated and links no DLL that could be found in its own folder instead.
#include <windows.h>

// The tree's check-box looks, numbered as the tree's state images are.
enum TNodeCheckState { ncsNone = 0, ncsUnchecked = 1, ncsChecked = 2, ncsPartial = 3, ncsDimmed = 4, ncsExclusion = 5 };

// comctl32 loads uxtheme.dll by its bare name, which Wine's builtin copy looks for beside the
// program first: the system's copy, loaded before any common control, is the one it then finds.
void LoadThemeLibrary();
// The classic look for one window (its colours are then the ones it is given).
void DisableVisualStyle(HWND window);

// A check box of one of the tree's looks, themed when a theme is active.
void DrawCheckBoxLook(HWND window, HDC dc, const RECT& box, TNodeCheckState state);
