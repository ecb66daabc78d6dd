#pragma once
// What a parent window (a form, a group box) gets from one of its controls and passes on to the
// control's peer: WM_COMMAND, WM_NOTIFY and WM_CTLCOLOR*.
#include <windows.h>

// True when the message came from a control with a peer that took it; result is then the answer.
bool ForwardFromChild(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
