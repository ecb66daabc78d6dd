#include "platform/win32/Win32TaskbarProgress.h"

namespace {

// Spelled out here rather than taken from the uuid library, which the program does not link.
const CLSID kClsidTaskbarList = {0x56FDF344, 0xFD6D, 0x11D0, {0x95, 0x8A, 0x00, 0x60, 0x97, 0xC9, 0xA0, 0x90}};
const IID kIidTaskbarList3 = {0xEA1AFB91, 0x9E28, 0x4B86, {0x90, 0xE9, 0x9E, 0x9F, 0x8A, 0x5E, 0xEF, 0xAF}};

}  // namespace

bool Win32TaskbarProgress::Ready()
{
    if (list_)
        return true;
    if (unavailable_)
        return false;
    apartment_ = std::make_unique<ComApartment>();
    // Before Windows 7 the object exists without this interface; HrInit failing means no taskbar.
    if (FAILED(::CoCreateInstance(kClsidTaskbarList, nullptr, CLSCTX_INPROC_SERVER, kIidTaskbarList3,
                                  list_.ReceiveVoid())) ||
        FAILED(list_->HrInit())) {
        list_.Reset();
        apartment_.reset();
        unavailable_ = true;
        return false;
    }
    return true;
}

void Win32TaskbarProgress::Show(HWND window, std::uint64_t done, std::uint64_t total)
{
    if (!Ready())
        return;
    list_->SetProgressValue(window, done, total);
}

void Win32TaskbarProgress::Clear(HWND window)
{
    if (list_)
        list_->SetProgressState(window, TBPF_NOPROGRESS);
    list_.Reset();
    apartment_.reset();
    unavailable_ = false;
}
