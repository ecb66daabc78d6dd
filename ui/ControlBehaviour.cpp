/*
 * Gives plain Win32 controls extra mouse and focus behaviour, and windows a few shared habits.
 * HoverProc and SpeedProc are subclass procedures that keep one flag each in their subclass
 * reference data, and report to the parent through WM_COMMAND as a control would. The remaining
 * functions hold no state; KeepFocusOnActivate works on a handle that its caller keeps.
 */
#include "ui/ControlBehaviour.h"

#include <windowsx.h>
#include <commctrl.h>

#include "ui/ControlTable.h"

namespace {

constexpr UINT_PTR kHoverId = 1;
constexpr UINT_PTR kSpeedId = 2;

void TellParent(HWND control, WORD code)
{
    SendMessageW(GetParent(control), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code),
                 reinterpret_cast<LPARAM>(control));
}

LRESULT CALLBACK HoverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR inside)
{
    switch (message) {
    case WM_MOUSEMOVE:
        if (!inside) {
            // A leave request is good for one WM_MOUSELEAVE, so it is made anew each time the
            // pointer enters.
            TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, window, 0};
            TrackMouseEvent(&track);
            // The same procedure and id replace the flag instead of adding a second subclass; the
            // next message arrives with the new value.
            SetWindowSubclass(window, HoverProc, kHoverId, 1);
            TellParent(window, kMouseEnter);
        }
        break;
    case WM_MOUSELEAVE:
        SetWindowSubclass(window, HoverProc, kHoverId, 0);
        TellParent(window, kMouseLeave);
        break;
    case WM_NCDESTROY:
        // A subclass has to be taken off before its window is gone.
        RemoveWindowSubclass(window, HoverProc, kHoverId);
        break;
    default:
        break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

bool PointerInside(HWND button, LPARAM lParam)
{
    RECT client{};
    GetClientRect(button, &client);
    // Under capture the pointer can be left of or above the button, so the coordinates must be
    // read as signed.
    const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    return PtInRect(&client, at) != FALSE;
}

// The press is ours, not the button's: the button's own would take the focus.
LRESULT CALLBACK SpeedProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR pressed)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // A double click's second press is handled like the first, so quick clicking loses none.
        SetWindowSubclass(window, SpeedProc, kSpeedId, 1);
        // With the capture, moves and the release still arrive when the pointer is off the button.
        SetCapture(window);
        SendMessageW(window, BM_SETSTATE, TRUE, 0);
        return 0;
    case WM_MOUSEMOVE:
        // The button looks pressed only while the pointer is over it.
        if (pressed)
            SendMessageW(window, BM_SETSTATE, PointerInside(window, lParam), 0);
        break;
    case WM_LBUTTONUP:
        if (!pressed)
            break;
        // The flag is cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back here; that
        // case then finds no press to cancel.
        SetWindowSubclass(window, SpeedProc, kSpeedId, 0);
        ReleaseCapture();
        SendMessageW(window, BM_SETSTATE, FALSE, 0);
        // Letting go outside the button cancels the click.
        if (PointerInside(window, lParam))
            TellParent(window, BN_CLICKED);
        return 0;
    case WM_CAPTURECHANGED:
        // Something else took the capture in mid-press: the press ends without a click.
        if (pressed) {
            SetWindowSubclass(window, SpeedProc, kSpeedId, 0);
            SendMessageW(window, BM_SETSTATE, FALSE, 0);
        }
        break;
    case WM_SETFOCUS:
        // Focus that reaches it anyway goes straight back where it came from.
        SetFocus(wParam ? reinterpret_cast<HWND>(wParam) : GetAncestor(window, GA_ROOT));
        return 0;
    case WM_NCDESTROY:
        RemoveWindowSubclass(window, SpeedProc, kSpeedId);
        break;
    default:
        break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace

void ReportMouseEnterAndLeave(HWND control)
{
    SetWindowSubclass(control, HoverProc, kHoverId, 0);
}

void MakeSpeedButton(HWND button)
{
    SetWindowSubclass(button, SpeedProc, kSpeedId, 0);
}

void KeepFocusOnActivate(HWND window, WPARAM wParam, HWND& lastFocus)
{
    // wParam is read as WM_ACTIVATE's. On deactivation the focused child is noted; if no child has
    // the focus, the earlier handle stays.
    if (LOWORD(wParam) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        if (focus && IsChild(window, focus))
            lastFocus = focus;
        return;
    }
    if (HIWORD(wParam) != 0)  // minimised
        return;
    // The noted control may since have been destroyed, hidden or disabled; then the first tab stop
    // takes the focus, or the window itself if there is none.
    if (lastFocus && IsWindow(lastFocus) && IsChild(window, lastFocus) && IsWindowVisible(lastFocus) &&
        IsWindowEnabled(lastFocus)) {
        SetFocus(lastFocus);
        return;
    }
    const HWND first = GetNextDlgTabItem(window, nullptr, FALSE);
    SetFocus(first ? first : window);
}

namespace {

void ShowLinkLook(HWND label, HFONT font, const wchar_t* cursor)
{
    SetCursor(LoadCursorW(nullptr, cursor));
    SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    // Fitted only after the new font is set.
    FitLabel(label);
}

}  // namespace

void LinkHoverOn(HWND label, HFONT font)
{
    ShowLinkLook(label, font, IDC_HAND);
}

void LinkHoverOff(HWND label, HFONT font)
{
    ShowLinkLook(label, font, IDC_ARROW);
}

void DragWindow(HWND window)
{
    // The control under the pointer took the capture when the button went down.
    ReleaseCapture();
    // A press reported on the caption starts the system's own move loop, so the window follows the
    // pointer from any spot.
    SendMessageW(window, WM_NCLBUTTONDOWN, HTCAPTION, 0);
}

void CenterOnScreen(HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    // Measured on the primary screen: 1920 wide with an 800 wide window gives x = 560.
    const int x = (GetSystemMetrics(SM_CXSCREEN) - (rect.right - rect.left)) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - (rect.bottom - rect.top)) / 2;
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

WindowClassLook DialogLikeClass()
{
    // The brush belongs to the system and must not be deleted.
    return {CS_DBLCLKS, LoadCursorW(nullptr, IDC_ARROW), true, GetSysColorBrush(COLOR_BTNFACE)};
}
