#pragma once
// Colours and fonts of the portable controls as GDI sees them.
#include <windows.h>

#include "platform/Classes.h"
#include "platform/win32/Win32UiHandles.h"

// 0x00BBGGRR as it is, or the system colour that a value with the high byte 0xFF names.
COLORREF ColorRef(TColor color);

// Height is the character height in pixels, so GDI gets it negated.
FontHandle CreateFontFor(const TFont& font);

// The brush of one colour, kept until the colour changes: the system's own brush for a system
// colour, an owned solid brush otherwise.
class ColorBrush {
public:
    HBRUSH For(TColor color);

private:
    TColor color_ = 0;
    HBRUSH current_ = nullptr;
    BrushHandle owned_;
};

// Size of a text drawn in a font, line breaks included.
SIZE MeasureText(HWND window, HFONT font, const String& text);
