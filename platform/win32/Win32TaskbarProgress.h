#pragma once
// The progress bar in a window's taskbar button (ITaskbarList3, Windows 7 and later). Where the
// taskbar has no such interface, the window simply shows none.
#include <windows.h>
#include <shobjidl.h>

#include <cstdint>
#include <memory>

#include "platform/win32/ComApartment.h"
#include "platform/win32/Handles.h"

class Win32TaskbarProgress {
public:
    void Show(HWND window, std::uint64_t done, std::uint64_t total);
    void Clear(HWND window);

private:
    bool Ready();

    // COM and the taskbar object live from the first progress to its clearing.
    std::unique_ptr<ComApartment> apartment_;
    ComPtr<ITaskbarList3> list_;
    bool unavailable_ = false;
};
