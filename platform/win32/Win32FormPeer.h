#pragma once
// The top-level window of a form. Every message that is not a control's notification goes to the
// form's WndProc; the program's own handlers sit there, and the default handling comes back here.
#include <windows.h>

#include <memory>

#include "platform/Forms.h"
#include "platform/win32/Win32Tooltip.h"
#include "platform/win32/Win32WindowPeer.h"

class Win32FormPeer : public Win32WindowPeer<FormPeer> {
public:
    // Creates the window hidden, with the client area the form asks for; owner may be null.
    Win32FormPeer(TForm& form, HWND owner);
    ~Win32FormPeer() override;

    WindowHandle Handle() const override { return reinterpret_cast<WindowHandle>(hwnd_); }
    void DefaultHandler(TMessage& message) override;
    void ShowModal() override;
    void Close() override;

    Win32Tooltip& Tooltip() { return *tooltip_; }
    int NextControlId() { return nextControlId_++; }

    static Win32FormPeer* FromHwnd(HWND window);

protected:
    void ApplyBounds() override;  // the client size the form asks for
    void ApplyVisible() override;
    void ApplyEnabled() override;

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam);
    void DestroyOwnWindow();
    DWORD Style() const;
    DWORD ExStyle() const;
    SIZE OuterSize() const;
    void CenterOnScreen();
    void MinimiseHidden();
    void Activated(WPARAM wParam);
    LRESULT DefaultButtonId() const;

    TForm& form_;
    bool ready_ = false;  // until the window exists, the system's defaults answer its messages
    bool shown_ = false;
    HWND lastFocus_ = nullptr;
    std::unique_ptr<Win32Tooltip> tooltip_;
    int nextControlId_ = 100;  // clear of IDOK, IDCANCEL and the other dialog command IDs
};
