#pragma once
// What two kinds of control do beyond the system's own: report the mouse coming and going, and
// be a tool button that is clicked without taking the focus. Each is a comctl32 subclass.
#include <windows.h>

#include "platform/win32/Win32WindowClass.h"

// Sent to the parent as WM_COMMAND notification codes, with the control's id.
constexpr WORD kMouseEnter = 0x7F01;
constexpr WORD kMouseLeave = 0x7F02;

void ReportMouseEnterAndLeave(HWND control);
// A push button that never takes the focus: it answers the mouse alone and reports BN_CLICKED
// for a press released over it.
void MakeSpeedButton(HWND button);

// A window's answer to WM_ACTIVATE as a dialog box gives it: the control that had the focus when
// the window was left gets it back, else the first control in tab order, never the bare window.
void KeepFocusOnActivate(HWND window, WPARAM wParam, HWND& lastFocus);

// A label used as a link under the pointer: the hand, and the font of the look it has then
// (italic and underlined under the pointer, plain once left); the label is sized to it again.
void LinkHoverOn(HWND label, HFONT font);
void LinkHoverOff(HWND label, HFONT font);

// The window follows the mouse as when its caption is dragged: for a press on its face.
void DragWindow(HWND window);

// The window in the middle of the screen.
void CenterOnScreen(HWND window);

// The look both windows' classes share: the arrow, the program's icon, the dialog colour.
WindowClassLook DialogLikeClass();
