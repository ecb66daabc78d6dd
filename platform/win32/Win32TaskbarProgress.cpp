#include "platform/win32/Win32TaskbarProgress.h"

bool Win32TaskbarProgress::Ready()
{
    if (list_)
        return true;
    if (unavailable_)
        return false;
    apartment_ = std::make_unique<ComApartment>();
    // Before Windows 7 the object exists without this interface; HrInit failing means no taskbar.
    if (FAILED(::CoCreateInstance(__uuidof(TaskbarList), nullptr, CLSCTX_INPROC_SERVER, __uuidof(ITaskbarList3),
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
