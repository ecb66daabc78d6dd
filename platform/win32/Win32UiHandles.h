#pragma once
// Owners of the GDI and USER objects that the window backend creates. Window handles of controls
// are not owned here: each peer destroys its own window.
#include <windows.h>
#include <commctrl.h>

#include "platform/UniqueHandle.h"

// Imported functions have no constant address, so each owner frees through a small local one.
namespace uifree {
inline void Font(HFONT font) { DeleteObject(font); }
inline void Bitmap(HBITMAP bitmap) { DeleteObject(bitmap); }
inline void Menu(HMENU menu) { DestroyMenu(menu); }
inline void Icon(HICON icon) { DestroyIcon(icon); }
inline void ImageList(HIMAGELIST list) { ImageList_Destroy(list); }
inline void Window(HWND window) { DestroyWindow(window); }
inline void MemoryDC(HDC dc) { DeleteDC(dc); }
}  // namespace uifree

template <typename Handle, void (*Free)(Handle)>
struct UiHandleTraits {
    static Handle Invalid() { return nullptr; }
    static void Close(Handle handle) { Free(handle); }
};

using FontHandle = UniqueHandleOf<HFONT, UiHandleTraits<HFONT, uifree::Font>>;
using BitmapHandle = UniqueHandleOf<HBITMAP, UiHandleTraits<HBITMAP, uifree::Bitmap>>;
using MenuHandle = UniqueHandleOf<HMENU, UiHandleTraits<HMENU, uifree::Menu>>;
using IconHandle = UniqueHandleOf<HICON, UiHandleTraits<HICON, uifree::Icon>>;
using ImageListHandle = UniqueHandleOf<HIMAGELIST, UiHandleTraits<HIMAGELIST, uifree::ImageList>>;
// A window the backend made for its own use (tooltip, notification sink), not a control's.
using OwnedWindow = UniqueHandleOf<HWND, UiHandleTraits<HWND, uifree::Window>>;
// CreateCompatibleDC's device context.
using MemoryDC = UniqueHandleOf<HDC, UiHandleTraits<HDC, uifree::MemoryDC>>;

// GetDC's device context, given back to the window it came from.
class WindowDC {
public:
    explicit WindowDC(HWND window) : window_(window), dc_(GetDC(window)) {}
    ~WindowDC()
    {
        if (dc_)
            ReleaseDC(window_, dc_);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    HDC Get() const { return dc_; }

private:
    HWND window_;
    HDC dc_;
};
