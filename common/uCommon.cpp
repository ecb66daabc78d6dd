#include "common/uCommon.h"

#include "platform/Forms.h"
#include "platform/Services.h"

void DragWindow(WindowHandle handle)
{
    // The control under the pointer took the capture when the button went down.
    Platform().windows->ReleaseCapture();
    Platform().windows->SendMsg(handle, WM_NCLBUTTONDOWN_, HTCAPTION_, 0);
}

void LinkHoverOn(TControl& label)
{
    Screen.SetCursor(crHandPoint);
    TFontStyles style;
    style.Italic = true;
    style.Underline = true;
    label.SetFontStyle(style);
}

void LinkHoverOff(TControl& label)
{
    Screen.SetCursor(crDefault);
    label.SetFontStyle(TFontStyles{});
}
