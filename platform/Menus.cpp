/*
 * Holds the state of menus, the tray icon and the folder dialog, and forwards it to peers that are
 * made on first need. A backend may return no peer; the calls then change only the stored state,
 * and the next need asks again.
 */
#include "platform/Menus.h"

#include "platform/Forms.h"

TMenuItem::TMenuItem(TPopupMenu& menu, String name, String caption)
    : name_(std::move(name)), caption_(std::move(caption))
{
    // The menu keeps a plain pointer and does not own the item, so the item must outlive the
    // menu's use of it.
    menu.Add(this);
}

void TMenuItem::SetEnabled(bool enabled)
{
    enabled_ = enabled;
}

void TMenuItem::SetChecked(bool checked)
{
    checked_ = checked;
}

void TMenuItem::Click()
{
    if (OnClick)
        OnClick(this);
}

void TPopupMenu::Popup(int x, int y)
{
    // A window system that shows real menus makes the peer the first time one is needed.
    if (!peer_ && Application.Backend())
        peer_ = Application.Backend()->NewMenuPeer();
    if (peer_)
        peer_->Show(*this, x, y);
}

void TTrayIcon::SetVisible(bool visible)
{
    if (visible_ == visible)
        return;
    // Stored before the peer is made, since NewTrayPeer receives this icon and may read its state.
    visible_ = visible;
    if (!peer_ && Application.Backend())
        peer_ = Application.Backend()->NewTrayPeer(*this);
    if (peer_)
        peer_->VisibleChanged(*this);
}

void TTrayIcon::SetHint(const String& hint)
{
    if (hint_ == hint)
        return;
    hint_ = hint;
    if (peer_)
        peer_->HintChanged(*this);
}

void TTrayIcon::Click()
{
    if (OnClick)
        OnClick(this);
}

void TTrayIcon::RightClick(int x, int y)
{
    if (popupMenu_)
        popupMenu_->Popup(x, y);
}

bool TFileOpenDialog::Execute(WindowHandle owner)
{
    auto chosen = Platform().dialogs->PickFolder(owner, Title);
    // Cancelling keeps the folder chosen earlier.
    if (!chosen)
        return false;
    fileName_ = *chosen;
    return true;
}
