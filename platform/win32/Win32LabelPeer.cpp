#include "platform/win32/Win32LabelPeer.h"

#include "platform/win32/Win32Guard.h"

Win32LabelPeer::Win32LabelPeer(TLabel& label, HWND parent, int id, Win32Tooltip& tooltip)
    : Win32ControlPeer(label, parent, id, tooltip, WindowKind{L"STATIC", SS_LEFT | SS_NOTIFY | SS_NOPREFIX, 0})
{
}

void Win32LabelPeer::Changed(Prop what, int index)
{
    Win32ControlPeer::Changed(what, index);
    // A new text or font gives the label a new size.
    if (Hwnd() && (what == Prop::Caption || what == Prop::Font))
        ApplyBounds();
}

void Win32LabelPeer::ApplyBounds()
{
    const SIZE text = MeasureText(Hwnd(), Font(), Control().Caption());
    SetWindowPos(Hwnd(), nullptr, Control().Left(), Control().Top(), text.cx, text.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32LabelPeer::OnCommand(WORD code)
{
    if (code == STN_CLICKED)
        RunHandler([this] { Control().Click(); });
}
