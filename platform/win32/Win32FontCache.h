#pragma once
// One GDI font per distinct font of the program's controls, made the first time a control asks
// for it and kept for the rest of the run: a window only borrows its font.
#include <windows.h>

#include "platform/Classes.h"

// The colour is not part of a GDI font; two fonts that differ only in colour share one.
HFONT SharedFont(const TFont& font);
