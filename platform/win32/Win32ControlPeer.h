#pragma once
// The window of one portable control: the state goes from the control into the window, the
// user's actions come back as the control's own "as the user" calls. Never the other way round:
// what code sets must not return as a user event.
#include <windows.h>

#include "platform/Controls.h"
#include "platform/win32/Win32Gdi.h"

class Win32Tooltip;

class Win32ControlPeer : public ControlPeer {
public:
    struct WindowKind {
        const wchar_t* className;
        DWORD style;
        DWORD exStyle;
    };

    // Creates the window as a child of parent with the control's caption, bounds, visibility and
    // enabled state; Sync() then gives it the rest of the control's state.
    Win32ControlPeer(TControl& control, HWND parent, int id, Win32Tooltip& tooltip, const WindowKind& kind);
    ~Win32ControlPeer() override;
    Win32ControlPeer(const Win32ControlPeer&) = delete;
    Win32ControlPeer& operator=(const Win32ControlPeer&) = delete;

    HWND Hwnd() const { return hwnd_; }
    TControl& Control() const { return control_; }

    // Writes the parts of the control's state that the window was not made with.
    virtual void Sync();
    void Changed(Prop what, int index) override;
    bool ClientOrigin(int& x, int& y) const override;

    // What the parent window receives from this control.
    virtual void OnCommand(WORD code) { (void)code; }
    virtual bool OnNotify(NMHDR& header, LRESULT& result)
    {
        (void)header;
        (void)result;
        return false;
    }
    virtual HBRUSH OnCtlColor(HDC dc)  // nullptr: the system's colours
    {
        (void)dc;
        return nullptr;
    }
    // A push button that Enter presses.
    // The radio buttons of one parent form one arrow-key group.
    virtual bool IsRadioButton() const { return false; }

    static Win32ControlPeer* FromHwnd(HWND window);
    static Win32ControlPeer* Of(const TControl& control);
    // WM_COMMAND, WM_NOTIFY and WM_CTLCOLOR* that a parent window gets from one of its controls.
    static bool ForwardFromChild(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

protected:
    // A message of the control's own window; true when it is handled and result is set.
    virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual void ApplyBounds();
    virtual void ApplyFont();
    // Text and background of label-like controls: the font's colour on the control's colour.
    HBRUSH StaticColors(HDC dc);
    HFONT Font() const { return font_.Get(); }

private:
    static LRESULT SubclassProc(void* self, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam);
    void ApplyHint();
    void Detach();

    TControl& control_;
    Win32Tooltip& tooltip_;
    HWND hwnd_ = nullptr;
    WNDPROC original_ = nullptr;  // the window's own procedure, behind SubclassProc
    FontHandle font_;
    ColorBrush background_;
    bool trackingMouse_ = false;
};

// Puts the windows of a parent's controls in tab order: Z-order follows TabOrder, controls
// without one come last in the order they were added; the radio buttons of the parent are one
// group, together in the order, with any other control of their span after them.
void ArrangeTabOrder(const TWinControl& parent);
