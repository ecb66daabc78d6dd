#pragma once
// The order in which Tab and the arrow keys walk the controls of one parent window.
#include "platform/Controls.h"

// Puts the windows of a parent's controls in tab order: Z-order follows TabOrder, controls
// without one come last in the order they were added; the radio buttons of the parent are one
// group, together in the order, with any other control of their span after them.
void ArrangeTabOrder(const TWinControl& parent);
