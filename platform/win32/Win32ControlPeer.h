#pragma once
// The window of one portable control: the state goes from the control into the window, the
// user's actions come back as the control's own "as the user" calls. Never the other way round:
// what code sets must not return as a user event.
#include <windows.h>

#include "platform/Controls.h"
#include "platform/win32/Win32MouseInput.h"
#include "platform/win32/Win32UiHandles.h"
#include "platform/win32/Win32WindowPeer.h"

class Win32Tooltip;

class Win32ControlPeer : public Win32WindowPeer<ControlPeer> {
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
    // Writes the parts of the control's state that the window was not made with.
    void Sync() override;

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
    // The radio buttons of one parent form one arrow-key group.
    virtual bool IsRadioButton() const { return false; }

    static Win32ControlPeer* FromHwnd(HWND window);
    static Win32ControlPeer* Of(const TControl& control);

protected:
    // A message of the control's own window; true when it is handled and result is set.
    virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam);
    void ApplyBounds() override;
    void ApplyFont() override;
    void ApplyHint() override;
    void ApplyTabOrder() override;
    // Text and background of label-like controls: the font's colour on the control's colour.
    HBRUSH StaticColors(HDC dc);
    HFONT Font() const { return font_.Get(); }

private:
    static LRESULT SubclassProc(void* self, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam);
    void Detach();

    Win32Tooltip& tooltip_;
    WNDPROC original_ = nullptr;  // the window's own procedure, behind SubclassProc
    FontHandle font_;
    PointerTracking pointer_;
};
