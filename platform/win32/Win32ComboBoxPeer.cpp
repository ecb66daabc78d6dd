#include "platform/win32/Win32ComboBoxPeer.h"

#include "platform/win32/Win32Guard.h"
#include "platform/win32/WideText.h"

namespace {

// The window's height is the height of the dropped-down list; the closed box is fitted below.
constexpr int kDroppedListHeight = 200;

}  // namespace

Win32ComboBoxPeer::Win32ComboBoxPeer(TComboBox& combo, HWND parent, int id, Win32Tooltip& tooltip)
    : Win32ControlPeer(combo, parent, id, tooltip, WindowKind{L"COMBOBOX", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0}),
      combo_(combo)
{
}

void Win32ComboBoxPeer::Sync()
{
    Win32ControlPeer::Sync();
    FillItems();
}

void Win32ComboBoxPeer::Changed(Prop what, int index)
{
    if (!Hwnd())
        return;
    switch (what) {
    case Prop::Items:
        FillItems();
        break;
    case Prop::ItemIndex:
        SelectItem();
        break;
    default:
        Win32ControlPeer::Changed(what, index);
        break;
    }
}

void Win32ComboBoxPeer::FillItems()
{
    SendMessageW(Hwnd(), CB_RESETCONTENT, 0, 0);
    for (const String& item : combo_.Items())
        SendMessageW(Hwnd(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(W(item).c_str()));
    SelectItem();
}

void Win32ComboBoxPeer::SelectItem()
{
    // CB_SETCURSEL sends no CBN_SELCHANGE: a selection made by code is no user's pick.
    SendMessageW(Hwnd(), CB_SETCURSEL, static_cast<WPARAM>(combo_.ItemIndex()), 0);
}

void Win32ComboBoxPeer::OnCommand(WORD code)
{
    if (code != CBN_SELCHANGE)
        return;
    const int picked = static_cast<int>(SendMessageW(Hwnd(), CB_GETCURSEL, 0, 0));
    RunHandler([this, picked] { combo_.UserSelect(picked); });
}

void Win32ComboBoxPeer::ApplyBounds()
{
    SetWindowPos(Hwnd(), nullptr, Control().Left(), Control().Top(), Control().Width(),
                 Control().Height() + kDroppedListHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    FitSelectionHeight();
}

void Win32ComboBoxPeer::ApplyFont()
{
    // A new font gives the box the height of that font again.
    Win32ControlPeer::ApplyFont();
    FitSelectionHeight();
}

// The closed box is as high as the control: its selection field takes what the frame leaves.
// Wine answers CB_GETITEMHEIGHT with two pixels more than it was set to, so the height is
// measured after each step instead of computed once.
void Win32ComboBoxPeer::FitSelectionHeight()
{
    int field = static_cast<int>(SendMessageW(Hwnd(), CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
    for (int step = 0; step < 3 && field > 0; ++step) {
        RECT closed{};
        GetWindowRect(Hwnd(), &closed);
        const int missing = Control().Height() - (closed.bottom - closed.top);
        if (missing == 0 || field + missing <= 0)
            return;
        field += missing;
        SendMessageW(Hwnd(), CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field);
    }
}
