#pragma once
// Helpers shared by both windows: window dragging and the look of labels used as links, beside
// the version texts and the text helpers they have always come with.
#include "common/AppVersion.h"
#include "platform/Controls.h"
#include "platform/Text.h"

void DragWindow(WindowHandle handle);
void LinkHoverOn(TControl& label);
void LinkHoverOff(TControl& label);
