#include "platform/win32/Win32FormPeer.h"

#include <cassert>
#include <string>

#include "platform/ErrorTexts.h"
#include "platform/win32/SystemError.h"
#include "platform/win32/Win32ChildMessages.h"
#include "platform/win32/Win32ControlPeer.h"
#include "platform/win32/Win32Guard.h"
#include "platform/win32/Win32MessageLoop.h"
#include "platform/win32/Win32MouseInput.h"
#include "platform/win32/Win32ScreenPeer.h"
#include "platform/win32/Win32WindowClass.h"
#include "platform/win32/WideText.h"
#include "platform/win32/WindowProcedure.h"

namespace {

// One window class per form class, named as the class library names it: T and the form's name.
std::wstring RegisterFormClass(const TForm& form, WNDPROC procedure)
{
    const std::wstring name = L"T" + (form.Name().empty() ? std::wstring(L"Form") : W(form.Name()));
    if (!RegisterWindowClass(name.c_str(), procedure, {CS_DBLCLKS, LoadCursorW(nullptr, IDC_ARROW), true}))
        throw Exception(WindowNotMadeText(LastErrorMessage()));
    return name;
}

const TButton* FindDefaultButton(const TWinControl& parent)
{
    for (const TControl* control : parent.Controls()) {
        if (!control->Visible() || !control->Enabled())
            continue;
        if (auto* button = dynamic_cast<const TButton*>(control); button && button->Default())
            return button;
        if (auto* container = dynamic_cast<const TWinControl*>(control))
            if (const TButton* inner = FindDefaultButton(*container))
                return inner;
    }
    return nullptr;
}

struct IdSearch {
    int id;
    HWND found;
};

BOOL CALLBACK MatchControlId(HWND window, LPARAM value)
{
    auto* search = reinterpret_cast<IdSearch*>(value);
    if (GetDlgCtrlID(window) != search->id)
        return TRUE;
    search->found = window;
    return FALSE;
}

// A form's size limits; 0 is no limit. They win over the client size the form asks for: with
// another frame than the layout was made for, the outer size stays and the client area gives.
LONG Constrained(LONG size, int minimum, int maximum)
{
    if (maximum > 0 && size > maximum)
        size = maximum;
    if (minimum > 0 && size < minimum)
        size = minimum;
    return size;
}

// GetDlgItem looks at direct children only; the dialog keys may name a control in a group box.
HWND FindControlById(HWND root, int id)
{
    IdSearch search{id, nullptr};
    EnumChildWindows(root, MatchControlId, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace

Win32FormPeer::Win32FormPeer(TForm& form, HWND owner) : Win32WindowPeer(form), form_(form)
{
    const std::wstring className = RegisterFormClass(form, WindowProc);
    const SIZE size = OuterSize();
    const std::wstring caption = W(form.Caption());
    const HWND created = CreateWindowExW(ExStyle(), className.c_str(), caption.c_str(), Style(), CW_USEDEFAULT,
                                         CW_USEDEFAULT, size.cx, size.cy, owner, nullptr, GetModuleHandleW(nullptr), this);
    if (!created) {
        hwnd_ = nullptr;
        throw Exception(WindowNotMadeText(LastErrorMessage()));
    }
    // A peer that fails half-made has no destructor to run: the window must not outlive it.
    try {
        tooltip_ = std::make_unique<Win32Tooltip>(hwnd_);
    } catch (...) {
        DestroyOwnWindow();
        throw;
    }
    ready_ = true;
}

Win32FormPeer::~Win32FormPeer()
{
    DestroyOwnWindow();
}

void Win32FormPeer::DestroyOwnWindow()
{
    // The tooltip belongs to the window: it goes first, while both exist.
    tooltip_.reset();
    if (!hwnd_)
        return;
    const HWND window = hwnd_;
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    hwnd_ = nullptr;
    DestroyWindow(window);
}

Win32FormPeer* Win32FormPeer::FromHwnd(HWND window)
{
    if (!window || WindowProcedure(window) != WindowProc)
        return nullptr;
    return reinterpret_cast<Win32FormPeer*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

DWORD Win32FormPeer::Style() const
{
    DWORD style = WS_CAPTION | WS_CLIPCHILDREN;
    if (form_.BorderStyle == TBorderStyle::bsDialog)
        return style | WS_POPUP | WS_SYSMENU;
    style |= WS_OVERLAPPED;
    if (form_.BorderIcons.SystemMenu)
        style |= WS_SYSMENU;
    if (form_.BorderIcons.Minimize)
        style |= WS_MINIMIZEBOX;
    if (form_.BorderIcons.Maximize)
        style |= WS_MAXIMIZEBOX;
    return style;
}

DWORD Win32FormPeer::ExStyle() const
{
    DWORD exStyle = WS_EX_CONTROLPARENT;
    if (form_.BorderStyle == TBorderStyle::bsDialog)
        exStyle |= WS_EX_DLGMODALFRAME;
    return exStyle;
}

SIZE Win32FormPeer::OuterSize() const
{
    RECT rect{0, 0, form_.ClientWidth(), form_.ClientHeight()};
    AdjustWindowRectEx(&rect, Style(), FALSE, ExStyle());
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

void Win32FormPeer::ApplyBounds()
{
    const SIZE size = OuterSize();
    SetWindowPos(hwnd_, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (!shown_ && form_.CenterOnScreen)
        CenterOnScreen();
}

void Win32FormPeer::CenterOnScreen()
{
    RECT rect{};
    GetWindowRect(hwnd_, &rect);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    SetWindowPos(hwnd_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Disabling a window takes the focus from its controls; enabling it again gives the focus back to
// the control that had it, as the end of a modal box does.
void Win32FormPeer::ApplyEnabled()
{
    if (!form_.Enabled()) {
        const HWND focus = GetFocus();
        if (focus && IsChild(hwnd_, focus))
            lastFocus_ = focus;
        EnableWindow(hwnd_, FALSE);
        return;
    }
    EnableWindow(hwnd_, TRUE);
    if (GetActiveWindow() == hwnd_ && !GetFocus() && lastFocus_ && IsWindow(lastFocus_) && IsChild(hwnd_, lastFocus_))
        SetFocus(lastFocus_);
}

void Win32FormPeer::ApplyVisible()
{
    if (!form_.Visible()) {
        ShowWindow(hwnd_, SW_HIDE);
        return;
    }
    if (!shown_ && form_.CenterOnScreen)
        CenterOnScreen();
    shown_ = true;
    // SW_SHOW keeps a minimised window minimised: restoring it is the program's own step.
    ShowWindow(hwnd_, SW_SHOW);
}

// The program hides the main window before the default handling of SC_MINIMIZE, which would show
// it again, minimised, with a taskbar button. Minimise it as a tool window instead (those get no
// button) and hide it again at once: hidden and minimised, the state the program expects.
void Win32FormPeer::MinimiseHidden()
{
    const LONG_PTR exStyle = GetWindowLongPtrW(hwnd_, GWL_EXSTYLE);
    SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, (exStyle | WS_EX_TOOLWINDOW) & ~static_cast<LONG_PTR>(WS_EX_APPWINDOW));
    ShowWindow(hwnd_, SW_SHOWMINNOACTIVE);
    ShowWindow(hwnd_, SW_HIDE);
    SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, exStyle);
}

// The default handling of activation: the focus goes back to the control that had it, or to the
// first control in tab order, never to the bare window.
void Win32FormPeer::Activated(WPARAM wParam)
{
    if (LOWORD(wParam) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        if (focus && IsChild(hwnd_, focus))
            lastFocus_ = focus;
        return;
    }
    if (HIWORD(wParam) != 0)  // minimised
        return;
    if (lastFocus_ && IsWindow(lastFocus_) && IsChild(hwnd_, lastFocus_) && IsWindowVisible(lastFocus_) &&
        IsWindowEnabled(lastFocus_)) {
        SetFocus(lastFocus_);
        return;
    }
    const HWND first = GetNextDlgTabItem(hwnd_, nullptr, FALSE);
    SetFocus(first ? first : hwnd_);
}

void Win32FormPeer::DefaultHandler(TMessage& message)
{
    if (!hwnd_) {
        message.Result = 0;
        return;
    }
    if (message.Msg == WM_SYSCOMMAND && (message.WParam & 0xFFF0) == SC_MINIMIZE && !IsWindowVisible(hwnd_)) {
        MinimiseHidden();
        message.Result = 0;
        return;
    }
    if (message.Msg == WM_ACTIVATE) {
        Activated(message.WParam);
        message.Result = 0;
        return;
    }
    message.Result = DefWindowProcW(hwnd_, message.Msg, message.WParam, message.LParam);
}

void Win32FormPeer::ShowModal()
{
    assert(IsWindow(hwnd_));
    const HWND owner = GetWindow(hwnd_, GW_OWNER);
    const bool disableOwner = owner && IsWindowEnabled(owner);
    if (disableOwner)
        EnableWindow(owner, FALSE);
    MSG msg{};
    while (form_.ModalResult() == mrNone && !form_.Closed() && !Application.Terminated()) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            // WM_QUIT is the outer loop's to see.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (got == -1)
            break;
        DispatchQueuedMessage(msg);
    }
    // The owner is enabled again before the box hides, so that it gets the activation back.
    if (disableOwner)
        EnableWindow(owner, TRUE);
}

void Win32FormPeer::Close()
{
    // The portable form has hidden itself and, for the main form, ended the application; a loop
    // waiting for a message wakes up to see that.
    if (hwnd_ && Application.MainForm() == &form_)
        PostMessageW(hwnd_, WM_NULL, 0, 0);
}

LRESULT Win32FormPeer::DefaultButtonId() const
{
    const TButton* button = FindDefaultButton(form_);
    Win32ControlPeer* peer = button ? Win32ControlPeer::Of(*button) : nullptr;
    if (!peer || !peer->Hwnd())
        return 0;
    return MAKELRESULT(GetDlgCtrlID(peer->Hwnd()), DC_HASDEFID);
}

LRESULT CALLBACK Win32FormPeer::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* peer = WindowObject<Win32FormPeer>(window, message, lParam);
    if (message == WM_NCCREATE && peer)
        peer->hwnd_ = window;
    if (!peer || !peer->ready_)
        return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        peer->hwnd_ = nullptr;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return peer->Message(message, wParam, lParam);
}

LRESULT Win32FormPeer::Message(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (const auto button = PressedButton(message)) {
        TellMousePress(form_, *button, lParam);
        if (!hwnd_)
            return 0;
    }
    LRESULT result = 0;
    switch (message) {
    case WM_COMMAND:
        if (ForwardFromChild(message, wParam, lParam, result))
            return result;
        // The dialog keys send the default button's command without its window when the button
        // is not a direct child.
        if (lParam == 0 && HIWORD(wParam) == BN_CLICKED)
            if (Win32ControlPeer* peer = Win32ControlPeer::FromHwnd(FindControlById(hwnd_, LOWORD(wParam)))) {
                peer->OnCommand(BN_CLICKED);
                return 0;
            }
        return DefWindowProcW(hwnd_, message, wParam, lParam);
    case WM_NOTIFY:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
        if (ForwardFromChild(message, wParam, lParam, result))
            return result;
        return DefWindowProcW(hwnd_, message, wParam, lParam);
    case DM_GETDEFID:
        return DefaultButtonId();
    case WM_SETCURSOR:
        if (ApplyScreenCursor())
            return TRUE;
        return DefWindowProcW(hwnd_, message, wParam, lParam);
    case WM_ERASEBKGND:
        return EraseBackground(reinterpret_cast<HDC>(wParam));
    case WM_CLOSE:
        RunHandler([this] { form_.Close(); });
        return 0;
    case WM_CREATE:
    case WM_DESTROY:
        return DefWindowProcW(hwnd_, message, wParam, lParam);
    case WM_GETMINMAXINFO: {
        auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
        limits->ptMinTrackSize.x = Constrained(limits->ptMinTrackSize.x, form_.MinWidth, 0);
        limits->ptMinTrackSize.y = Constrained(limits->ptMinTrackSize.y, form_.MinHeight, 0);
        limits->ptMaxTrackSize.x = Constrained(limits->ptMaxTrackSize.x, 0, form_.MaxWidth);
        limits->ptMaxTrackSize.y = Constrained(limits->ptMaxTrackSize.y, 0, form_.MaxHeight);
        return 0;
    }
    case WM_WINDOWPOSCHANGING: {
        // Every resize, the program's own and anyone else's; a minimised window has the system's size.
        auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
        if (!(pos->flags & SWP_NOSIZE) && !IsIconic(hwnd_)) {
            pos->cx = Constrained(pos->cx, form_.MinWidth, form_.MaxWidth);
            pos->cy = Constrained(pos->cy, form_.MinHeight, form_.MaxHeight);
        }
        break;
    }
    case WM_SIZE:
        if (wParam == SIZE_MINIMIZED)
            form_.SetWindowState(TWindowState::wsMinimized);
        else if (wParam == SIZE_RESTORED || wParam == SIZE_MAXIMIZED)
            form_.SetWindowState(TWindowState::wsNormal);
        break;
    default:
        break;
    }
    TMessage portable{message, static_cast<std::uintptr_t>(wParam), static_cast<std::intptr_t>(lParam), 0};
    RunHandler([this, &portable] { form_.WndProc(portable); });
    return static_cast<LRESULT>(portable.Result);
}
