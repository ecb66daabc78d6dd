#pragma once
// COM on this thread for as long as a service call needs it. A thread that already chose another
// apartment keeps it (RPC_E_CHANGED_MODE) and COM works there too; only a call that initialised
// COM (S_OK, or S_FALSE when it already was) is balanced.
#include <objbase.h>

class ComApartment {
public:
    ComApartment() : initialized_(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}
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
