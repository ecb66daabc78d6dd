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

inline BOOL WINAPI FreeGdiFont(HFONT font) { return DeleteObject(font); }
inline BOOL WINAPI FreeGdiBrush(HBRUSH brush) { return DeleteObject(brush); }
inline BOOL WINAPI FreeGdiBitmap(HBITMAP bitmap) { return DeleteObject(bitmap); }

using FontHandle = UniqueUiHandle<HFONT, FreeGdiFont>;
using BrushHandle = UniqueUiHandle<HBRUSH, FreeGdiBrush>;
using BitmapHandle = UniqueUiHandle<HBITMAP, FreeGdiBitmap>;
using MenuHandle = UniqueUiHandle<HMENU, DestroyMenu>;
using IconHandle = UniqueUiHandle<HICON, DestroyIcon>;
using ImageListHandle = UniqueUiHandle<HIMAGELIST, ImageList_Destroy>;
// A window the backend made for its own use (tooltip, notification sink), not a control's.
using OwnedWindow = UniqueUiHandle<HWND, DestroyWindow>;
