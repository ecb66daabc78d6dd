#include "platform/win32/Win32ControlPeer.h"

#include <windowsx.h>

#include <algorithm>
#include <cassert>
#include <vector>

#include "platform/Exception.h"
#include "platform/Menus.h"
#include "platform/win32/Win32Geometry.h"
#include "platform/win32/Win32Guard.h"
#include "platform/win32/Win32ScreenPeer.h"
#include "platform/win32/Win32Subclass.h"
#include "platform/win32/Win32Tooltip.h"
#include "platform/win32/WideText.h"

namespace {

TMouseButton ButtonOf(UINT message)
{
    switch (message) {
    case WM_RBUTTONDOWN: return TMouseButton::mbRight;
    case WM_MBUTTONDOWN: return TMouseButton::mbMiddle;
    default: return TMouseButton::mbLeft;
    }
}

// As this thread's messages have told it so far.
bool LeftButtonDown()
{
    return (GetKeyState(VK_LBUTTON) & 0x8000) != 0;
}

}  // namespace

Win32ControlPeer::Win32ControlPeer(TControl& control, HWND parent, int id, Win32Tooltip& tooltip,
                                   const WindowKind& kind)
    : control_(control), tooltip_(tooltip)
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
        throw Exception(u"Cannot create the window of " + control.Name());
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

void Win32ControlPeer::Changed(Prop what, int index)
{
    (void)index;
    if (!hwnd_)
        return;
    assert(IsWindow(hwnd_));
    switch (what) {
    case Prop::Caption:
        SetWindowTextW(hwnd_, W(control_.Caption()).c_str());
        break;
    case Prop::Bounds:
        ApplyBounds();
        break;
    case Prop::Visible:
        ShowWindow(hwnd_, control_.Visible() ? SW_SHOWNA : SW_HIDE);
        break;
    case Prop::Enabled:
        EnableWindow(hwnd_, control_.Enabled());
        break;
    case Prop::Font:
        ApplyFont();
        break;
    case Prop::Color:
        InvalidateRect(hwnd_, nullptr, TRUE);
        break;
    case Prop::Hint:
        ApplyHint();
        break;
    case Prop::TabOrder:
        if (control_.Parent())
            ArrangeTabOrder(*control_.Parent());
        break;
    default:
        break;
    }
}

bool Win32ControlPeer::ClientOrigin(int& x, int& y) const
{
    return WindowClientOrigin(hwnd_, x, y);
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

HBRUSH Win32ControlPeer::StaticColors(HDC dc)
{
    SetTextColor(dc, ColorRef(control_.Font().Color));
    SetBkColor(dc, ColorRef(control_.Color()));
    return background_.For(control_.Color());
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

bool Win32ControlPeer::ForwardFromChild(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_COMMAND:
        if (Win32ControlPeer* child = FromHwnd(reinterpret_cast<HWND>(lParam))) {
            child->OnCommand(HIWORD(wParam));
            result = 0;
            return true;
        }
        return false;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        Win32ControlPeer* child = header ? FromHwnd(header->hwndFrom) : nullptr;
        return child && child->OnNotify(*header, result);
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
        if (Win32ControlPeer* child = FromHwnd(reinterpret_cast<HWND>(lParam)))
            if (HBRUSH brush = child->OnCtlColor(reinterpret_cast<HDC>(wParam))) {
                result = reinterpret_cast<LRESULT>(brush);
                return true;
            }
        return false;
    default:
        return false;
    }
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
    LRESULT result = 0;
    switch (message) {
    case WM_SETCURSOR:
        if (ApplyScreenCursor())
            return TRUE;
        break;
    case WM_MOUSEMOVE:
        if (!trackingMouse_) {
            // Tracking starts before the handler runs: it may open a modal menu.
            TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, hwnd_, 0};
            trackingMouse_ = TrackMouseEvent(&track) != FALSE;
            RunHandler([this] { control_.MouseEnter(); });
        }
        break;
    case WM_MOUSELEAVE:
        trackingMouse_ = false;
        RunHandler([this] { control_.MouseLeave(); });
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
        const int x = GET_X_LPARAM(lParam);
        const int y = GET_Y_LPARAM(lParam);
        const bool wasDown = LeftButtonDown();
        RunHandler([this, message, x, y] { control_.MouseDown(ButtonOf(message), x, y); });
        if (!hwnd_)
            return 0;
        // The handler ran a loop of its own that took the release (the move loop of a drag):
        // the control must not start a press, and take the capture, for a release that is gone.
        if (wasDown && !LeftButtonDown())
            return 0;
        break;
    }
    case WM_CONTEXTMENU:
        if (TPopupMenu* menu = control_.PopupMenu()) {
            POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            if (lParam == -1) {  // from the keyboard: at the control's corner
                at = POINT{0, 0};
                ClientToScreen(hwnd_, &at);
            }
            RunHandler([menu, at] { menu->Popup(at.x, at.y); });
            return 0;
        }
        break;
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
        if (ForwardFromChild(message, wParam, lParam, result))
            return result;
        break;
    default:
        break;
    }
    if (OnMessage(message, wParam, lParam, result))
        return result;
    return DefaultProc(message, wParam, lParam);
}

void ArrangeTabOrder(const TWinControl& parent)
{
    std::vector<const TControl*> ordered(parent.Controls().begin(), parent.Controls().end());
    std::stable_sort(ordered.begin(), ordered.end(), [](const TControl* a, const TControl* b) {
        const bool aHas = a->TabOrder() >= 0;
        const bool bHas = b->TabOrder() >= 0;
        if (aHas != bHas)
            return aHas;
        return aHas && a->TabOrder() < b->TabOrder();
    });
    // The radio buttons of one parent are one arrow-key group, so no other control may sit
    // between them: one whose tab order falls among theirs follows the last of them.
    const auto isRadio = [](const TControl* control) {
        const Win32ControlPeer* peer = Win32ControlPeer::Of(*control);
        return peer && peer->IsRadioButton();
    };
    const auto firstRadio = std::find_if(ordered.begin(), ordered.end(), isRadio);
    const auto afterLastRadio = std::find_if(ordered.rbegin(), ordered.rend(), isRadio).base();
    if (firstRadio < afterLastRadio)
        std::stable_partition(firstRadio, afterLastRadio, isRadio);
    // From the last window up, each goes right above the one that is to follow it, and only when it
    // is not there already: windows made in nearly the tab order move seldom, and a move is a
    // round of messages.
    HWND next = nullptr;
    for (auto control = ordered.rbegin(); control != ordered.rend(); ++control) {
        const Win32ControlPeer* peer = Win32ControlPeer::Of(**control);
        if (!peer || !peer->Hwnd())
            continue;
        const HWND window = peer->Hwnd();
        if (GetWindow(window, GW_HWNDNEXT) != next) {
            const HWND above = next ? GetWindow(next, GW_HWNDPREV) : HWND_BOTTOM;
            SetWindowPos(window, above ? above : HWND_TOP, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
        }
        next = window;
    }
    bool previousRadio = false;
    for (const TControl* control : ordered) {
        const Win32ControlPeer* peer = Win32ControlPeer::Of(*control);
        if (!peer || !peer->Hwnd())
            continue;
        const bool radio = peer->IsRadioButton();
        const LONG_PTR style = GetWindowLongPtrW(peer->Hwnd(), GWL_STYLE);
        const LONG_PTR grouped = (radio && previousRadio) ? (style & ~WS_GROUP) : (style | WS_GROUP);
        if (grouped != style)
            SetWindowLongPtrW(peer->Hwnd(), GWL_STYLE, grouped);
        previousRadio = radio;
    }
}
