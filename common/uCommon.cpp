#include "common/uCommon.h"

void DragWindow(WindowHandle handle)
{
    constexpr std::uint32_t kNonClientLeftButtonDown = 0x00A1;  // WM_NCLBUTTONDOWN
    constexpr std::uintptr_t kOnCaption = 2;                     // HTCAPTION
    // The control under the pointer took the capture when the button went down.
    Platform().windows->ReleaseCapture();
    Platform().windows->SendMsg(handle, kNonClientLeftButtonDown, kOnCaption, 0);
}
