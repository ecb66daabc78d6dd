#pragma once
// The notification-area icon: the program's main icon with the icon's hint, or the application
// title, as tooltip.
// Its messages go to a hidden window of its own; it is removed when the icon object goes. A start
// at logon can come before the notification area exists, and Explorer can restart: while the icon
// is meant to be visible, a refused add is retried on a timer, and a new taskbar gets it again.
#include <windows.h>

#include "platform/Menus.h"
#include "platform/Services.h"
#include "platform/win32/Win32UiHandles.h"

class Win32TrayPeer : public TTrayIcon::Peer {
public:
    explicit Win32TrayPeer(TTrayIcon& icon);
    ~Win32TrayPeer() override;
    Win32TrayPeer(const Win32TrayPeer&) = delete;
    Win32TrayPeer& operator=(const Win32TrayPeer&) = delete;

    void VisibleChanged(TTrayIcon& icon) override;
    void HintChanged(TTrayIcon& icon) override;
    HWND Hwnd() const { return window_.Get(); }  // where the icon's messages go
    static bool IsIconWindow(HWND window);      // an icon's window of this program
    bool Shown() const { return shown_; }

    static constexpr UINT kCallbackMessage = WM_APP + 1;
    static constexpr UINT_PTR kRetryTimer = 1;
    static constexpr UINT kRetryMilliseconds = 1000;

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    bool Message(UINT message, WPARAM wParam, LPARAM lParam);  // true when handled
    NotifyIconData IconData() const;
    void Add();
    void Remove();

    TTrayIcon& icon_;
    OwnedWindow window_;
    IconHandle image_;
    UINT taskbarCreated_ = 0;
    bool shown_ = false;
};
