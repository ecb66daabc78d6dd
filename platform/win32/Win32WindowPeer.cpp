#include "platform/win32/Win32WindowPeer.h"

#include <cassert>

#include "platform/win32/WideText.h"

template <class Portable>
void Win32WindowPeer<Portable>::Sync()
{
    if (!hwnd_)
        return;
    ApplyFont();
    ApplyCaption();
    ApplyBounds();
    ApplyEnabled();
    ApplyHint();
    ApplyVisible();
}

template <class Portable>
void Win32WindowPeer<Portable>::Changed(Prop what, int index)
{
    (void)index;
    if (!hwnd_)
        return;
    assert(IsWindow(hwnd_));
    switch (what) {
    case Prop::Caption:
        ApplyCaption();
        break;
    case Prop::Bounds:
        ApplyBounds();
        break;
    case Prop::Visible:
        ApplyVisible();
        break;
    case Prop::Enabled:
        ApplyEnabled();
        break;
    case Prop::Font:
        ApplyFont();
        break;
    case Prop::Color:
        InvalidateRect(hwnd_, nullptr, TRUE);
        break;
    case Prop::Hint:
        ApplyHint();
        break;
    case Prop::TabOrder:
        ApplyTabOrder();
        break;
    default:
        break;
    }
}

template <class Portable>
bool Win32WindowPeer<Portable>::ClientOrigin(int& x, int& y) const
{
    POINT origin{0, 0};
    if (!hwnd_ || !ClientToScreen(hwnd_, &origin))
        return false;
    x = origin.x;
    y = origin.y;
    return true;
}

template <class Portable>
void Win32WindowPeer<Portable>::ApplyCaption()
{
    SetWindowTextW(hwnd_, W(control_.Caption()).c_str());
}

template <class Portable>
void Win32WindowPeer<Portable>::ApplyVisible()
{
    ShowWindow(hwnd_, control_.Visible() ? SW_SHOWNA : SW_HIDE);
}

template <class Portable>
void Win32WindowPeer<Portable>::ApplyEnabled()
{
    EnableWindow(hwnd_, control_.Enabled());
}

template <class Portable>
LRESULT Win32WindowPeer<Portable>::EraseBackground(HDC dc)
{
    RECT client{};
    GetClientRect(hwnd_, &client);
    FillRect(dc, &client, Background());
    return 1;
}

template class Win32WindowPeer<ControlPeer>;
template class Win32WindowPeer<FormPeer>;
