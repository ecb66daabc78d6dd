#pragma once
// The program's two windows, made as the entry makes them, and what a user does to them: the
// controls are found by their ids and driven by the messages the system would send. The services
// behind the windows are the fixture's to choose.
#include <windows.h>
#include <windowsx.h>

#include <functional>
#include <memory>
#include <vector>

#include "common/AppVersion.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32WindowText.h"
#include "settings/Settings.h"
#include "store/WeChatFilesRoot.h"
#include "store/XWeChatFilesRoot.h"
#include "ui/Program.h"
#include "ui/fAbout.h"
#include "ui/fQuenbrook.h"

class MainWindowDriver {
protected:
    std::unique_ptr<TfrmQuenbrook> main;
    std::unique_ptr<TfrmAbout> about;
    bool quit = false;  // the loop saw WM_QUIT: the program has ended

    // The entry's steps: both windows, the start-up sequence inside the first one's making.
    void StartWindows()
    {
        main = std::make_unique<TfrmQuenbrook>();
        about = std::make_unique<TfrmAbout>(main->Handle(), main->Hints());
    }
    // The program gone, as if it had ended, with what it kept between its steps. Its watch ends
    // with its window.
    void StopWindows()
    {
        about.reset();
        main.reset();
        gAppVer.clear();
        gWeChatFilesDir.clear();
        gXWeChatFilesDir.clear();
        gIniFileName.clear();
        gMemIni.reset();
        // What the program left in the queue belongs to no window now.
        MSG msg{};
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        quit = false;
    }

    // The loop's first turn shows the main window; in front, so that it takes clicks.
    void Show()
    {
        ::ShowWindow(F().Handle(), SW_SHOW);
        ::SetForegroundWindow(F().Handle());
        Pump();
    }
    // One turn of the program's message loop: what is queued now, then the loop's look when its
    // queue is empty.
    void Pump()
    {
        MSG msg{};
        while (!quit && ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            quit = !HandleQueuedMessage(msg);
        if (!quit && main)
            main->Idle();
    }
    // The message loop turns until the condition holds or the time is up; whether it holds.
    bool PumpUntil(const std::function<bool()>& done, DWORD milliseconds = 15000)
    {
        const DWORD start = ::GetTickCount();
        for (;;) {
            Pump();
            if (done())
                return true;
            if (::GetTickCount() - start >= milliseconds)
                return false;
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        }
    }

    TfrmQuenbrook& F() const { return *main; }

    HWND Hwnd(int id) const { return main->Item(id); }
    static String TextOf(HWND window) { return ReadWindowText(window); }
    bool Checked(int id) const { return ::SendMessageW(Hwnd(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
    String Text(int id) const { return TextOf(Hwnd(id)); }
    String Caption() const { return TextOf(F().Handle()); }
    bool Visible(int id) const { return ::IsWindowVisible(Hwnd(id)) != FALSE; }
    // The account box's entries and the one it shows.
    std::vector<String> Items() const
    {
        std::vector<String> items;
        const HWND box = Hwnd(cbb_WxIDList);
        const int count = ComboBox_GetCount(box);
        for (int i = 0; i < count; ++i) {
            std::wstring text(static_cast<std::size_t>(ComboBox_GetLBTextLen(box, i)) + 1, L'\0');
            text.resize(static_cast<std::size_t>(ComboBox_GetLBText(box, i, &text[0])));
            items.push_back(S(text));
        }
        return items;
    }
    int ItemIndex() const { return ComboBox_GetCurSel(Hwnd(cbb_WxIDList)); }
    bool MenuEnabled(HMENU menu, UINT item) const
    {
        return !(::GetMenuState(menu, item, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED));
    }
    bool MenuChecked(HMENU menu, UINT item) const
    {
        return (::GetMenuState(menu, item, MF_BYCOMMAND) & MF_CHECKED) != 0;
    }

    // What the user does to the real windows.
    // A click that starts a batch returns once the batch's thread has ended and the window has
    // handled its end (the summary), as a user sees it.
    void Click(int id)
    {
        ::SendMessageW(Hwnd(id), BM_CLICK, 0, 0);
        if (main && main->Busy())
            PumpUntil([this] { return !main || !main->Busy(); }, 120000);
    }
    // Sets a check box as a click would, when it is not so already.
    void SetCheck(int id, bool checked)
    {
        if (Checked(id) != checked)
            Click(id);
    }
    void ClickSpeedButton(int id) const
    {
        ::SendMessageW(Hwnd(id), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        ::SendMessageW(Hwnd(id), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    }
    // A key pressed and released where the focus is, through the system's input queue, so that
    // the loop's dialog manager sees it as it sees the user's.
    void Key(UINT key, bool shift = false)
    {
        if (shift)
            Press(VK_SHIFT, true);
        Press(key, true);
        Press(key, false);
        if (shift)
            Press(VK_SHIFT, false);
        Pump();
        if (main && main->Busy())
            PumpUntil([this] { return !main || !main->Busy(); }, 120000);
    }
    static void Press(UINT key, bool down)
    {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = static_cast<WORD>(key);
        input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
        ::SendInput(1, &input, sizeof(input));
    }
    // The program has ended: its loop saw WM_QUIT.
    bool Ended()
    {
        Pump();
        return quit;
    }
    // A menu item chosen: the menu's command, as the window gets it.
    void Choose(UINT item) const { ::SendMessageW(F().Handle(), WM_COMMAND, MAKEWPARAM(item, 0), 0); }
    // The drop-down list's own report of a pick, as it sends it to its parent.
    void PickEntry(int index) const
    {
        const HWND box = Hwnd(cbb_WxIDList);
        ::SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
        ::SendMessageW(::GetParent(box), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(box), CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(box));
    }
};
