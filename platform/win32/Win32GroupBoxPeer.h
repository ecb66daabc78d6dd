#pragma once
// TGroupBox as a group box that is the parent window of its controls: their notifications come
// to it and go on to them, the dialog keys walk into it, and its free area takes the mouse.
#include "platform/StdCtrls.h"
#include "platform/win32/Win32ControlPeer.h"

class Win32GroupBoxPeer : public Win32ControlPeer {
public:
    Win32GroupBoxPeer(TGroupBox& group, HWND parent, int id, Win32Tooltip& tooltip);
    HBRUSH OnCtlColor(HDC dc) override { return StaticColors(dc); }

protected:
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;
};
