#pragma once
// A pop-up menu shown with TrackPopupMenu; the chosen item's Click runs after the menu has closed.
#include "platform/Menus.h"

class Win32MenuPresenter : public TPopupMenu::Presenter {
public:
    void Show(TPopupMenu& menu, int x, int y) override;
    // The menu is built afresh each time it pops up: nothing to keep in step.
    void Changed(TMenuItem& item) override { (void)item; }
};
