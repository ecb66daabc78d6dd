#include "platform/win32/Win32MenuPeer.h"

#include <windows.h>

#include <string>

#include "platform/Forms.h"
#include "platform/win32/Win32UiHandles.h"
#include "platform/win32/WideText.h"

namespace {

// Captions show as they are: a "&" is no access-key mark.
std::wstring MenuText(const String& caption)
{
    std::wstring text;
    for (const char16_t unit : caption) {
        if (unit == u'&')
            text += L'&';
        text += static_cast<wchar_t>(unit);
    }
    return text;
}

MenuHandle BuildMenu(const TPopupMenu& menu)
{
    MenuHandle handle(CreatePopupMenu());
    UINT id = 1;  // 0 is TrackPopupMenu's answer for "nothing chosen"
    for (const TMenuItem* item : menu.Items()) {
        UINT flags = MF_STRING;
        if (!item->Enabled())
            flags |= MF_GRAYED;
        if (item->Checked())
            flags |= MF_CHECKED;
        AppendMenuW(handle.Get(), flags, id++, MenuText(item->Caption()).c_str());
    }
    return handle;
}

}  // namespace

void Win32MenuPeer::Show(TPopupMenu& menu, int x, int y)
{
    TForm* main = Application.MainForm();
    const HWND owner = main ? reinterpret_cast<HWND>(main->Handle()) : nullptr;
    if (!owner)
        return;
    const MenuHandle handle = BuildMenu(menu);
    // Without the owner in the foreground the menu would not close when the user clicks
    // elsewhere (notification-area menus above all); the posted message lets it close in time.
    SetForegroundWindow(owner);
    const UINT chosen = static_cast<UINT>(TrackPopupMenu(
        handle.Get(), TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, x, y, 0, owner,
        nullptr));
    PostMessageW(owner, WM_NULL, 0, 0);
    if (chosen == 0 || chosen > menu.Items().size())
        return;
    TMenuItem* item = menu.Items()[chosen - 1];
    Application.Guard([item] { item->Click(); });
}
