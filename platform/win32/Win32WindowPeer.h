#pragma once
// What the window of a control and the window of a form have in common: the handle, the
// control's state written into the window one part at a time, and the background brush. Each
// part is written here the plain way; a peer overrides the parts its window shows its own way.
#include <windows.h>

#include "platform/Forms.h"
#include "platform/win32/Win32Gdi.h"

template <class Portable>  // ControlPeer or FormPeer
class Win32WindowPeer : public Portable {
public:
    Win32WindowPeer(const Win32WindowPeer&) = delete;
    Win32WindowPeer& operator=(const Win32WindowPeer&) = delete;

    HWND Hwnd() const { return hwnd_; }
    TControl& Control() const { return control_; }

    // Writes every part of the control's state into the window; it shows itself last.
    virtual void Sync();
    void Changed(Prop what, int index) override;
    bool ClientOrigin(int& x, int& y) const override;

protected:
    explicit Win32WindowPeer(TControl& control) : control_(control) {}

    virtual void ApplyCaption();
    virtual void ApplyBounds() = 0;
    virtual void ApplyVisible();
    virtual void ApplyEnabled();
    virtual void ApplyFont() {}
    virtual void ApplyHint() {}
    virtual void ApplyTabOrder() {}

    // The brush of the control's colour.
    HBRUSH Background() { return background_.For(control_.Color()); }
    // WM_ERASEBKGND in the control's colour; the message's result.
    LRESULT EraseBackground(HDC dc);

    TControl& control_;
    HWND hwnd_ = nullptr;  // set by the peer that makes the window, null once it is gone

private:
    ColorBrush background_;
};

extern template class Win32WindowPeer<ControlPeer>;
extern template class Win32WindowPeer<FormPeer>;
