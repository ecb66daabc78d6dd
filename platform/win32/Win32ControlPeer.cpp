#include "platform/win32/Win32ControlPeer.h"

#include "platform/ErrorTexts.h"
#include "platform/Exception.h"
#include "platform/win32/SystemError.h"
#include "platform/win32/Win32ChildMessages.h"
#include "platform/win32/Win32ContextMenu.h"
#include "platform/win32/Win32ScreenPeer.h"
#include "platform/win32/Win32Subclass.h"
#include "platform/win32/Win32TabOrder.h"
#include "platform/win32/Win32Tooltip.h"
#include "platform/win32/WideText.h"

namespace {

// Whether a child window already lies at this place in its parent's client area, at this size.
bool HasBounds(HWND hwnd, int left, int top, int width, int height)
{
    RECT rect{};
    if (!GetWindowRect(hwnd, &rect))
        return false;
    MapWindowPoints(nullptr, GetParent(hwnd), reinterpret_cast<POINT*>(&rect), 2);
    return rect.left == left && rect.top == top && rect.right - rect.left == width && rect.bottom - rect.top == height;
}

}  // namespace

Win32ControlPeer::Win32ControlPeer(TControl& control, HWND parent, int id, Win32Tooltip& tooltip,
                                   const WindowKind& kind)
    : Win32WindowPeer(control), tooltip_(tooltip)
{
    const std::wstring caption = W(control.Caption());
    // Made as the control is (text, place, shown, enabled): each step left to Sync() would be one
    // more round of messages per control before the first paint. Every control starts a group;
    // ArrangeTabOrder() takes that off the radio buttons that follow another one.
    const DWORD state = (control.Visible() ? WS_VISIBLE : 0) | (control.Enabled() ? 0 : WS_DISABLED);
    hwnd_ = CreateWindowExW(kind.exStyle | WS_EX_NOPARENTNOTIFY, kind.className, caption.c_str(),
                            WS_CHILD | WS_CLIPSIBLINGS | WS_GROUP | kind.style | state, control.Left(), control.Top(),
                            control.Width(), control.Height(), parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                            GetModuleHandleW(nullptr), nullptr);
    if (!hwnd_)
        throw Exception(WindowNotMadeText(LastErrorMessage()));
    original_ = InstallSubclass(hwnd_, SubclassProc, this);
}

Win32ControlPeer::~Win32ControlPeer()
{
    if (!hwnd_)
        return;
    const HWND window = hwnd_;
    // Nothing the window says while it goes may reach a control that is being destroyed.
    Detach();
    if (GetFocus() == window)
        SetFocus(nullptr);
    DestroyWindow(window);
}

void Win32ControlPeer::Detach()
{
    if (!hwnd_)
        return;
    tooltip_.Remove(hwnd_);
    RemoveSubclass(hwnd_);
    hwnd_ = nullptr;
}

Win32ControlPeer* Win32ControlPeer::FromHwnd(HWND window)
{
    return window ? static_cast<Win32ControlPeer*>(SubclassOwner(window)) : nullptr;
}

Win32ControlPeer* Win32ControlPeer::Of(const TControl& control)
{
    return dynamic_cast<Win32ControlPeer*>(control.Peer());
}

void Win32ControlPeer::Sync()
{
    ApplyFont();
    ApplyBounds();
    ApplyHint();
}

void Win32ControlPeer::ApplyBounds()
{
    if (HasBounds(hwnd_, control_.Left(), control_.Top(), control_.Width(), control_.Height()))
        return;
    SetWindowPos(hwnd_, nullptr, control_.Left(), control_.Top(), control_.Width(), control_.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32ControlPeer::ApplyFont()
{
    // The window draws with the old font until it has the new one; one that is not on screen
    // draws the new one when it shows.
    FontHandle next = CreateFontFor(control_.Font());
    SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(next.Get()), IsWindowVisible(hwnd_));
    font_ = std::move(next);
}

void Win32ControlPeer::ApplyHint()
{
    if (control_.ShowHint() && !control_.Hint().empty())
        tooltip_.Set(hwnd_, control_.Hint());
    else
        tooltip_.Remove(hwnd_);
}

void Win32ControlPeer::ApplyTabOrder()
{
    if (control_.Parent())
        ArrangeTabOrder(*control_.Parent());
}

HBRUSH Win32ControlPeer::StaticColors(HDC dc)
{
    SetTextColor(dc, ColorRef(control_.Font().Color));
    SetBkColor(dc, ColorRef(control_.Color()));
    return Background();
}

bool Win32ControlPeer::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    (void)message;
    (void)wParam;
    (void)lParam;
    (void)result;
    return false;
}

LRESULT Win32ControlPeer::DefaultProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return CallWindowProcW(original_, hwnd_, message, wParam, lParam);
}

LRESULT Win32ControlPeer::SubclassProc(void* self, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* peer = static_cast<Win32ControlPeer*>(self);
    if (message == WM_NCDESTROY) {
        peer->Detach();
        return CallWindowProcW(peer->original_, window, message, wParam, lParam);
    }
    return peer->Message(message, wParam, lParam);
}

LRESULT Win32ControlPeer::Message(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (const auto button = PressedButton(message)) {
        const bool wasDown = LeftButtonDown();
        TellMousePress(control_, *button, lParam);
        // The handler ran a loop of its own that took the release (the move loop of a drag):
        // the control must not start a press, and take the capture, for a release that is gone.
        if (!hwnd_ || (wasDown && !LeftButtonDown()))
            return 0;
    }
    LRESULT result = 0;
    // A group box is the parent of its controls.
    if (ForwardFromChild(message, wParam, lParam, result))
        return result;
    switch (message) {
    case WM_SETCURSOR:
        if (ApplyScreenCursor())
            return TRUE;
        break;
    case WM_MOUSEMOVE:
        pointer_.Moved(hwnd_, control_);
        break;
    case WM_MOUSELEAVE:
        pointer_.Left(control_);
        break;
    case WM_CONTEXTMENU:
        if (ShowContextMenu(hwnd_, control_, lParam))
            return 0;
        break;
    default:
        break;
    }
    if (OnMessage(message, wParam, lParam, result))
        return result;
    return DefaultProc(message, wParam, lParam);
}
