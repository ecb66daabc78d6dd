#include "platform/win32/Win32TabOrder.h"

#include <algorithm>
#include <vector>

#include "platform/win32/Win32ControlPeer.h"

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
