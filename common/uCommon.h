#pragma once
// Helpers shared by both windows: window dragging, beside the version texts and the text helpers
// they have always come with.
#include "common/AppVersion.h"
#include "platform/Services.h"
#include "platform/Text.h"

void DragWindow(WindowHandle handle);
