#include "platform/Menus.h"

#include "platform/Forms.h"

TMenuItem::TMenuItem(TPopupMenu& menu, String name, String caption)
    : name_(std::move(name)), caption_(std::move(caption))
{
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
    // A window system that shows real menus makes the presenter the first time one is needed.
    if (!presenter_ && Application.Backend())
        presenter_ = Application.Backend()->NewMenuPresenter();
    if (presenter_)
        presenter_->Show(*this, x, y);
}

void TTrayIcon::SetVisible(bool visible)
{
    if (visible_ == visible)
        return;
    visible_ = visible;
    if (!presenter_ && Application.Backend())
        presenter_ = Application.Backend()->NewTrayPresenter(*this);
    if (presenter_)
        presenter_->VisibleChanged(*this);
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
    if (!chosen)
        return false;
    fileName_ = *chosen;
    return true;
}
