#pragma once
// The notification-area icon: the program's main icon with the application title as tooltip.
// Its messages go to a hidden window of its own; it is removed when the icon object goes.
#include <windows.h>
#include <shellapi.h>

#include "platform/Menus.h"
#include "platform/win32/Win32UiHandles.h"

class Win32TrayPresenter : public TTrayIcon::Presenter {
public:
    explicit Win32TrayPresenter(TTrayIcon& icon);
    ~Win32TrayPresenter() override;
    Win32TrayPresenter(const Win32TrayPresenter&) = delete;
    Win32TrayPresenter& operator=(const Win32TrayPresenter&) = delete;

    void VisibleChanged(TTrayIcon& icon) override;
    HWND Hwnd() const { return window_.Get(); }  // where the icon's messages go
    bool Shown() const { return shown_; }

    static constexpr UINT kCallbackMessage = WM_APP + 1;

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    bool Message(UINT message, LPARAM lParam);  // true when handled
    NOTIFYICONDATAW IconData() const;
    void Add();
    void Remove();

    TTrayIcon& icon_;
    OwnedWindow window_;
    IconHandle image_;
    UINT taskbarCreated_ = 0;
    bool shown_ = false;
};
