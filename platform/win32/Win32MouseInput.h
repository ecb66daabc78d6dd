#pragma once
// The mouse as the portable controls and forms hear of it: presses, and the pointer coming onto a
// window and leaving it.
#include <windows.h>

#include <optional>

#include "platform/Controls.h"

// The button of a press: a button going down, or a double click of the left one, which counts as
// a press; nothing for any other message.
std::optional<TMouseButton> PressedButton(UINT message);

// Runs the control's OnMouseDown for a press at the point in lParam (client coordinates).
void TellMousePress(TControl& control, TMouseButton button, LPARAM lParam);

// As this thread's messages have told it so far.
bool LeftButtonDown();

// Tells one control when the pointer comes onto its window and when it leaves.
class PointerTracking {
public:
    void Moved(HWND window, TControl& control);  // WM_MOUSEMOVE
    void Left(TControl& control);                // WM_MOUSELEAVE

private:
    bool tracking_ = false;
};
