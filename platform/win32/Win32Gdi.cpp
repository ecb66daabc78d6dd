#include "platform/win32/Win32Gdi.h"

#include "platform/win32/WideText.h"

namespace {

constexpr TColor kSystemColorFlag = 0xFF000000;

bool IsSystemColor(TColor color) { return (color & 0xFF000000) == kSystemColorFlag; }

int SystemColorIndex(TColor color) { return static_cast<int>(color & 0xFF); }

}  // namespace

COLORREF ColorRef(TColor color)
{
    if (IsSystemColor(color))
        return GetSysColor(SystemColorIndex(color));
    return static_cast<COLORREF>(color & 0x00FFFFFF);
}

FontHandle CreateFontFor(const TFont& font)
{
    const std::wstring face = W(font.Name);
    return FontHandle(CreateFontW(-font.Height, 0, 0, 0, font.Style.Bold ? FW_BOLD : FW_NORMAL,
                                  font.Style.Italic, font.Style.Underline, font.Style.StrikeOut, DEFAULT_CHARSET,
                                  OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                                  face.c_str()));
}

HBRUSH ColorBrush::For(TColor color)
{
    if (current_ && color == color_)
        return current_;
    color_ = color;
    owned_.Reset();
    if (IsSystemColor(color)) {
        current_ = GetSysColorBrush(SystemColorIndex(color));
    } else {
        owned_.Reset(CreateSolidBrush(ColorRef(color)));
        current_ = owned_.Get();
    }
    return current_;
}

SIZE MeasureText(HWND window, HFONT font, const String& text)
{
    // An empty caption still takes the height of one line.
    const std::wstring shown = text.empty() ? std::wstring(L" ") : W(text);
    RECT rect{0, 0, 0, 0};
    const WindowDC windowDC(window);
    const HDC dc = windowDC.Get();
    const HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT));
    DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &rect, DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS);
    SelectObject(dc, old);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}
