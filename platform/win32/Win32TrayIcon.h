#pragma once
// The notification-area icon: the program's main icon with the icon's hint, or the application
// title, as tooltip.
// Its messages go to a hidden window of its own; it is removed when the icon object goes. A start
// at logon can come before the notification area exists, and Explorer can restart: while the icon
// is meant to be visible, a refused add is retried on a timer, and a new taskbar gets it again.
// A left click and a right click go to the handlers; while the program is busy the icon takes
// no click.
#include <windows.h>

#include <functional>

#include "platform/Services.h"
#include "platform/win32/Win32UiHandles.h"

class Win32TrayIcon {
public:
    Win32TrayIcon();
    ~Win32TrayIcon();
    Win32TrayIcon(const Win32TrayIcon&) = delete;
    Win32TrayIcon& operator=(const Win32TrayIcon&) = delete;

    void Show();
    void Hide();
    bool Visible() const { return visible_; }
    // The tooltip; an icon that is not shown takes it when it is added.
    void SetTip(const String& tip);
    const String& Tip() const { return tip_; }
    // A notice in a balloon, once: now if the icon is shown, else when it is next shown.
    void Notify(const String& title, const String& notice);
    const String& PendingNotice() const { return notice_; }

    std::function<void()> OnClick;
    std::function<void(POINT at)> OnRightClick;
    std::function<bool()> IsBusy;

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
    void MakeWindow();
    void Add();
    void Remove();
    void ShowNotice();

    OwnedWindow window_;
    IconHandle image_;
    UINT taskbarCreated_ = 0;
    String tip_;
    String noticeTitle_;
    String notice_;  // not shown yet
    bool visible_ = false;
    bool shown_ = false;
};
