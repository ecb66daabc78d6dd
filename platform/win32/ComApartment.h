#pragma once
// COM on this thread for as long as the object lives: apartment-threaded, as the shell's
// dialogs and objects expect, without the old OLE1 DDE window. A thread that already chose
// another apartment keeps it.
#include <objbase.h>

class ComApartment {
public:
    ComApartment() : initialized_(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)))
    {
    }
    ~ComApartment()
    {
        if (initialized_)
            ::CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool initialized_;
};
