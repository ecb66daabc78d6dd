#pragma once
// The application-wide cursor and hint colour over every window of the program.
#include <windows.h>

#include "platform/Forms.h"

class Win32ScreenPeer : public TScreen::Peer {
public:
    void CursorChanged(TCursor cursor) override;
    void HintColorChanged(TColor color) override;
};

// For WM_SETCURSOR: while the screen cursor is set it overrides every window's own cursor.
// True when it did (the window procedure then answers TRUE).
bool ApplyScreenCursor();
