#include "platform/win32/Win32StateImages.h"

namespace {

constexpr int kStateCount = ncsExclusion + 1;

}  // namespace

ImageListHandle CreateCheckStateImages(HWND tree)
{
    const int size = GetSystemMetrics(SM_CXSMICON);
    ImageListHandle images(ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, kStateCount, 0));
    if (!images)
        return images;

    MemoryDC memory;
    BitmapHandle strip;
    {
        const WindowDC screen(tree);
        memory.Reset(CreateCompatibleDC(screen.Get()));
        strip.Reset(CreateCompatibleBitmap(screen.Get(), size * kStateCount, size));
    }
    const HDC dc = memory.Get();
    const HGDIOBJ old = SelectObject(dc, strip.Get());

    // The window colour is the mask: whatever is left of it shows the row below.
    const COLORREF key = GetSysColor(COLOR_WINDOW);
    RECT all{0, 0, size * kStateCount, size};
    const HBRUSH keyBrush = GetSysColorBrush(COLOR_WINDOW);
    FillRect(dc, &all, keyBrush);
    // A check box is 13 pixels at 96 dots per inch; it sits in the middle of its cell.
    const int box = size * 13 / 16;
    const int inset = (size - box) / 2;
    for (int state = ncsUnchecked; state < kStateCount; ++state) {
        const RECT cell{state * size + inset, inset, state * size + inset + box, inset + box};
        DrawCheckBoxLook(tree, dc, cell, static_cast<TNodeCheckState>(state));
    }

    SelectObject(dc, old);
    memory.Reset();
    ImageList_AddMasked(images.Get(), strip.Get(), key);
    return images;
}
