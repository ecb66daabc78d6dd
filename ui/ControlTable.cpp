/*
 * Turns a table of rows into child windows: each row is placed, made, given its font and, for a
 * combo box or a label, fitted to size. Fonts are made on first use and kept by the address of
 * their look, so rows that share a look share a font. Labels are measured in the font they hold,
 * so the font has to be set before the fit.
 */
#include "ui/ControlTable.h"

#include <commctrl.h>

#include "text/ErrorTexts.h"
#include "text/Exception.h"
#include "platform/win32/SystemError.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32WindowText.h"

namespace {

// The window's height is the height of the dropped-down list; the closed box is fitted below.
constexpr int kDroppedListHeight = 200;

// The closed box is as high as its row: its selection field takes what the frame leaves. Wine
// answers CB_GETITEMHEIGHT with two pixels more than it was set to, so the height is measured
// after each step instead of computed once.
void FitComboHeight(HWND combo, int height)
{
    int field = static_cast<int>(SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
    // With a true field of 15 answered as 17, a box of 21 and a height of 24, the steps set 20
    // (box 26), then 18 (box 24), and the third finds nothing missing. The height is carried in
    // field, not asked for again, so the wrong answer counts once. An error answer of -1 skips the
    // loop.
    for (int step = 0; step < 3 && field > 0; ++step) {
        RECT closed{};
        GetWindowRect(combo, &closed);
        const int missing = height - (closed.bottom - closed.top);
        if (missing == 0 || field + missing <= 0)
            return;
        field += missing;
        SendMessageW(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field);
    }
}

POINT Origin(const ControlRow* rows, std::size_t count, int inside)
{
    // The frame's own inside is not added, so a frame's left and top count from the window's
    // client area.
    const ControlRow* frame = FindRow(rows, count, inside);
    return frame ? POINT{frame->left, frame->top} : POINT{0, 0};
}

}  // namespace

COLORREF TextColour(DWORD colour)
{
    // The flag is the whole top byte: kWindowText leaves index 8, COLOR_WINDOWTEXT, in the low
    // byte.
    if ((colour & kSystemColour) == kSystemColour)
        return GetSysColor(static_cast<int>(colour & 0xFF));
    return colour & 0x00FFFFFF;
}

FontHandle MakeFont(const FontLook& look)
{
    // A negative height asks for the character height; a positive one would include the internal
    // leading.
    return FontHandle(CreateFontW(-look.height, 0, 0, 0, look.bold ? FW_BOLD : FW_NORMAL, look.italic, look.underline,
                                  FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                  DEFAULT_PITCH | FF_DONTCARE, look.face));
}

HFONT ControlFonts::For(const FontLook* look)
{
    if (!look)
        look = &windowLook_;
    // Looks are compared by address, not by content: a look must stay in place, unchanged, while
    // this object is used.
    for (const auto& font : fonts_)
        if (font.first == look)
            return font.second.Get();
    fonts_.emplace_back(look, MakeFont(*look));
    return fonts_.back().second.Get();
}

const ControlRow* FindRow(const ControlRow* rows, std::size_t count, int id)
{
    for (std::size_t i = 0; i < count; ++i)
        if (rows[i].id == id)
            return &rows[i];
    return nullptr;
}

LRESULT LabelColours(HDC dc, COLORREF text)
{
    SetTextColor(dc, text);
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    // The brush fills the label behind the text and the background colour fills the letters'
    // cells, so both use one colour. A system brush is not to be deleted.
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

void CreateControls(HWND window, const ControlRow* rows, std::size_t count, ControlFonts& fonts)
{
    for (std::size_t i = 0; i < count; ++i) {
        const ControlRow& row = rows[i];
        const POINT origin = Origin(rows, count, row.inside);
        const bool combo = lstrcmpiW(row.className, WC_COMBOBOXW) == 0;
        const HWND control = CreateWindowExW(
            row.exStyle | WS_EX_NOPARENTNOTIFY, row.className, row.text, WS_CHILD | row.style, origin.x + row.left,
            origin.y + row.top, row.width, row.height + (combo ? kDroppedListHeight : 0), window,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(row.id)), GetModuleHandleW(nullptr), nullptr);
        // Controls made before a failure stay as the window's children and go with it.
        if (!control)
            throw Exception(WindowNotMadeText(LastErrorMessage()));
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(fonts.For(row.font)), FALSE);
        if (combo)
            FitComboHeight(control, row.height);
        if (lstrcmpiW(row.className, WC_STATICW) == 0)
            FitLabel(control);
    }
}

void FitLabel(HWND label)
{
    const String text = ReadWindowText(label);
    // An empty caption still takes the height of one line.
    const std::wstring shown = text.empty() ? std::wstring(L" ") : W(text);
    RECT rect{0, 0, 0, 0};
    const WindowDC windowDC(label);
    const HDC dc = windowDC.Get();
    const HFONT font = reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0));
    // A fresh DC holds the system font, which would give the wrong size.
    const HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
    DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &rect, DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS);
    SelectObject(dc, old);
    SetWindowPos(label, nullptr, 0, 0, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void SetLabelText(HWND label, const String& text)
{
    // The text goes first, since FitLabel reads it back from the window.
    SetControlText(label, text);
    FitLabel(label);
}

void SetControlText(HWND control, const String& text)
{
    SetWindowTextW(control, W(text).c_str());
}

bool IsChecked(HWND button)
{
    return SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void SetChecked(HWND button, bool checked)
{
    SendMessageW(button, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}
