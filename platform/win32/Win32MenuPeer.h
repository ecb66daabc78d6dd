#pragma once
// A pop-up menu shown with TrackPopupMenu; the chosen item's Click runs after the menu has closed.
#include "platform/Menus.h"

class Win32MenuPeer : public TPopupMenu::Peer {
public:
    void Show(TPopupMenu& menu, int x, int y) override;
};
