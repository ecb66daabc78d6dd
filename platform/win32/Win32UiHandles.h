#pragma once
// Owners of the GDI and USER objects that the window backend creates. Window handles of controls
// are not owned here: each peer destroys its own window.
#include <windows.h>
#include <commctrl.h>

#include <utility>

template <class Handle, BOOL(WINAPI* Free)(Handle)>
class UniqueUiHandle {
public:
    UniqueUiHandle() = default;
    explicit UniqueUiHandle(Handle handle) : handle_(handle) {}
    ~UniqueUiHandle() { Reset(); }
    UniqueUiHandle(UniqueUiHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    UniqueUiHandle& operator=(UniqueUiHandle&& other) noexcept
    {
        if (this != &other)
            Reset(std::exchange(other.handle_, nullptr));
        return *this;
    }
    UniqueUiHandle(const UniqueUiHandle&) = delete;
    UniqueUiHandle& operator=(const UniqueUiHandle&) = delete;

    Handle Get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr; }
    void Reset(Handle handle = nullptr)
    {
        if (handle_)
            Free(handle_);
        handle_ = handle;
    }

private:
    Handle handle_ = nullptr;
};

// Imported functions have no constant address, so each owner frees through a small local one.
namespace uifree {
inline BOOL WINAPI Font(HFONT font) { return DeleteObject(font); }
inline BOOL WINAPI Brush(HBRUSH brush) { return DeleteObject(brush); }
inline BOOL WINAPI Bitmap(HBITMAP bitmap) { return DeleteObject(bitmap); }
inline BOOL WINAPI Menu(HMENU menu) { return DestroyMenu(menu); }
inline BOOL WINAPI Icon(HICON icon) { return DestroyIcon(icon); }
inline BOOL WINAPI ImageList(HIMAGELIST list) { return ImageList_Destroy(list); }
inline BOOL WINAPI Window(HWND window) { return DestroyWindow(window); }
}  // namespace uifree

using FontHandle = UniqueUiHandle<HFONT, uifree::Font>;
using BrushHandle = UniqueUiHandle<HBRUSH, uifree::Brush>;
using BitmapHandle = UniqueUiHandle<HBITMAP, uifree::Bitmap>;
using MenuHandle = UniqueUiHandle<HMENU, uifree::Menu>;
using IconHandle = UniqueUiHandle<HICON, uifree::Icon>;
using ImageListHandle = UniqueUiHandle<HIMAGELIST, uifree::ImageList>;
// A window the backend made for its own use (tooltip, notification sink), not a control's.
using OwnedWindow = UniqueUiHandle<HWND, uifree::Window>;
