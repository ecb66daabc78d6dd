#pragma once
// Child windows made from a table: one row per control, in tab order, which is also the order
// the dialog manager walks them in. The rows read against the layout of the window they fill.
#include <windows.h>

#include <vector>

#include "text/Text.h"
#include "platform/win32/Win32UiHandles.h"

struct FontLook {
    const wchar_t* face;
    int height;  // character height in pixels
    bool bold = false;
    bool underline = false;
    bool italic = false;
};

// Text colours: a COLORREF, or one of the system's colours by index with this flag.
constexpr DWORD kSystemColour = 0xFF000000;
constexpr DWORD kWindowText = kSystemColour | COLOR_WINDOWTEXT;
constexpr DWORD kWindowFrame = kSystemColour | COLOR_WINDOWFRAME;
COLORREF TextColour(DWORD colour);

struct ControlRow {
    int id;
    const wchar_t* className;
    const wchar_t* text;
    int left, top, width, height;  // in the client area of `inside`, or of the window for 0
    DWORD style;                   // added to WS_CHILD; WS_VISIBLE is the row's to give
    int inside = 0;                // the group box whose frame the place is measured in
    const FontLook* font = nullptr;  // the window's font when none
    DWORD colour = kWindowText;      // of a label's text
    DWORD exStyle = 0;
};

// The fonts a window's controls draw with; they live as long as the window.
class ControlFonts {
public:
    explicit ControlFonts(const FontLook& windowLook) : windowLook_(windowLook) {}
    // The font of a look; the window's for none.
    HFONT For(const FontLook* look);

private:
    const FontLook& windowLook_;
    std::vector<std::pair<const FontLook*, FontHandle>> fonts_;
};

FontHandle MakeFont(const FontLook& look);

// Makes the rows' windows as children of `window`; throws when one cannot be made.
void CreateControls(HWND window, const ControlRow* rows, std::size_t count, ControlFonts& fonts);
template <std::size_t N>
void CreateControls(HWND window, const ControlRow (&rows)[N], ControlFonts& fonts)
{
    CreateControls(window, rows, N, fonts);
}

// The row of a control, for its colour; null for none.
const ControlRow* FindRow(const ControlRow* rows, std::size_t count, int id);
// A label's answer to WM_CTLCOLORSTATIC: its text colour on the dialog colour.
LRESULT LabelColours(HDC dc, COLORREF text);

// A label is as large as its text in its font: a new text gives it a new size.
void SetLabelText(HWND label, const String& text);
void FitLabel(HWND label);
void SetControlText(HWND control, const String& text);
bool IsChecked(HWND button);
void SetChecked(HWND button, bool checked);
