#pragma once
// A pop-up menu shown with TrackPopupMenu; the chosen item's Click runs after the menu has closed.
#include "platform/Menus.h"

class Win32MenuPresenter : public TPopupMenu::Presenter {
public:
    void Show(TPopupMenu& menu, int x, int y) override;
};
