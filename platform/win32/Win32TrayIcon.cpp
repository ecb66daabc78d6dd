#include "platform/win32/Win32TrayIcon.h"

#include <shellapi.h>

#include "platform/win32/Shell32.h"
#include "platform/win32/Win32WindowClass.h"
#include "platform/win32/WideText.h"

namespace {

constexpr wchar_t kWindowClass[] = L"QuenbrookTrayWindow";
constexpr UINT kIconId = 1;

// The small version of the program's icon, or of the system's application icon without one.
HICON LoadSmallMainIcon()
{
    const int width = GetSystemMetrics(SM_CXSMICON);
    const int height = GetSystemMetrics(SM_CYSMICON);
    if (HICON icon = LoadMainIcon(width, height, 0))
        return icon;
    return CopyIcon(LoadIconW(nullptr, IDI_APPLICATION));
}

}  // namespace

Win32TrayIcon::Win32TrayIcon() = default;

// Made when the icon is first shown: most runs never go to the notification area.
void Win32TrayIcon::MakeWindow()
{
    if (window_)
        return;
    image_.Reset(LoadSmallMainIcon());
    RegisterWindowClass(kWindowClass, WindowProc);
    taskbarCreated_ = RegisterWindowMessageW(L"TaskbarCreated");
    // A top-level window, never shown: message-only windows miss the TaskbarCreated broadcast.
    window_.Reset(CreateWindowExW(WS_EX_TOOLWINDOW, kWindowClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), this));
    // An elevated program gets the broadcast from the (unelevated) shell only when it lets it in.
    if (window_ && taskbarCreated_)
        ChangeWindowMessageFilterEx(window_.Get(), taskbarCreated_, MSGFLT_ALLOW, nullptr);
}

Win32TrayIcon::~Win32TrayIcon()
{
    Remove();
    if (window_)
        SetWindowLongPtrW(window_.Get(), GWLP_USERDATA, 0);
}

void Win32TrayIcon::Show()
{
    visible_ = true;
    MakeWindow();
    Add();
}

void Win32TrayIcon::Hide()
{
    visible_ = false;
    Remove();
}

void Win32TrayIcon::SetTip(const String& tip)
{
    if (tip == tip_)
        return;
    tip_ = tip;
    if (shown_)
        Platform().shell->NotifyIcon(NotifyIconAction::Modify, IconData());
}

void Win32TrayIcon::Notify(const String& title, const String& notice)
{
    noticeTitle_ = title;
    notice_ = notice;
    ShowNotice();
}

void Win32TrayIcon::ShowNotice()
{
    if (!shown_ || notice_.empty())
        return;
    NotifyIconData data = IconData();
    data.noticeTitle = noticeTitle_;
    data.notice = notice_;
    if (Platform().shell->NotifyIcon(NotifyIconAction::Modify, data))
        notice_.clear();
}

NotifyIconData Win32TrayIcon::IconData() const
{
    NotifyIconData data;
    data.window = reinterpret_cast<WindowHandle>(window_.Get());
    data.id = kIconId;
    data.callbackMessage = kCallbackMessage;
    data.icon = reinterpret_cast<std::uintptr_t>(image_.Get());
    data.tip = tip_;
    return data;
}

void Win32TrayIcon::Add()
{
    if (shown_ || !window_)
        return;
    ShellService& shell = *Platform().shell;
    const NotifyIconData data = IconData();
    // An add that timed out (a busy Explorer) may still have reached the shell; a modify that
    // works shows that it did.
    shown_ = shell.NotifyIcon(NotifyIconAction::Add, data) || shell.NotifyIcon(NotifyIconAction::Modify, data);
    if (shown_) {
        KillTimer(window_.Get(), kRetryTimer);
        ShowNotice();
    } else
        SetTimer(window_.Get(), kRetryTimer, kRetryMilliseconds, nullptr);
}

void Win32TrayIcon::Remove()
{
    if (window_)
        KillTimer(window_.Get(), kRetryTimer);
    if (!shown_)
        return;
    // Straight to the shell: the icon also goes when the program ends, after the services have.
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(data);
    data.hWnd = window_.Get();
    data.uID = kIconId;
    if (const auto notifyIcon = Shell32::Get().notifyIcon)
        notifyIcon(NIM_DELETE, &data);
    shown_ = false;
}

bool Win32TrayIcon::IsIconWindow(HWND window)
{
    return window && reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC)) == WindowProc;
}

LRESULT CALLBACK Win32TrayIcon::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = WindowObject<Win32TrayIcon>(window, message, lParam);
    if (self && message != WM_NCCREATE && self->Message(message, wParam, lParam))
        return 0;
    return DefWindowProcW(window, message, wParam, lParam);
}

bool Win32TrayIcon::Message(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kCallbackMessage) {
        // The shell's report of a click reaches us in the middle of a long piece of work, whose
        // turns take it: acted on, it would open the window or the menu inside that work.
        if (IsBusy && IsBusy())
            return true;
        switch (LOWORD(lParam)) {
        case WM_LBUTTONUP:
            if (OnClick)
                OnClick();
            break;
        case WM_RBUTTONUP: {
            POINT at{};
            GetCursorPos(&at);
            SetForegroundWindow(window_.Get());
            if (OnRightClick)
                OnRightClick(at);
            break;
        }
        default:
            break;
        }
        return true;
    }
    if (message == WM_TIMER && wParam == kRetryTimer) {
        Add();
        return true;
    }
    if (message == taskbarCreated_ && taskbarCreated_ != 0) {
        // A new shell starts with an empty notification area, whether or not the last add worked.
        if (visible_) {
            shown_ = false;
            Add();
        }
        return true;
    }
    return false;
}
