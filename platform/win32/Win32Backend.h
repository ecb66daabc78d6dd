#pragma once
// The Windows window system behind the forms: a top-level window per form, a standard control
// per portable control, the thread's message loop, real pop-up menus and the notification icon.
#include "platform/Forms.h"
#include "platform/win32/Win32ScreenPeer.h"

class Win32FormPeer;

class Win32Backend : public WindowBackend {
public:
    Win32Backend();
    ~Win32Backend() override;
    Win32Backend(const Win32Backend&) = delete;
    Win32Backend& operator=(const Win32Backend&) = delete;

    void CreateWindows(TForm& form) override;
    void RunLoop() override;
    void ProcessMessages() override;
    std::unique_ptr<TPopupMenu::Peer> NewMenuPeer() override;
    std::unique_ptr<TTrayIcon::Peer> NewTrayPeer(TTrayIcon& icon) override;

    // For Screen.SetPeer: the cursor and hint colour over all windows of the program.
    TScreen::Peer* ScreenPeer() { return &screen_; }

private:
    void CreateControls(TWinControl& parent, HWND parentWindow, Win32FormPeer& form);

    Win32ScreenPeer screen_;
};
