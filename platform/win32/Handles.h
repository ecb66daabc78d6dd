#pragma once
// Owners of the kernel, registry, shell and module handles the backend uses: one close call each,
// written once, so no CloseHandle or RegCloseKey appears in the services' code.
#include <windows.h>
#include <shlobj.h>

#include "platform/UniqueHandle.h"

// CreateFileW answers INVALID_HANDLE_VALUE, not NULL, when it fails.
struct FileHandleTraits {
    static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
    static void Close(HANDLE h) { ::CloseHandle(h); }
};
using UniqueFileHandle = UniqueHandleOf<HANDLE, FileHandleTraits>;

// Tokens, events and processes answer NULL, not INVALID_HANDLE_VALUE, when they cannot be had.
struct KernelHandleTraits {
    static HANDLE Invalid() { return nullptr; }
    static void Close(HANDLE h) { ::CloseHandle(h); }
};
using UniqueKernelHandle = UniqueHandleOf<HANDLE, KernelHandleTraits>;

struct FindHandleTraits {
    static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
    static void Close(HANDLE h) { ::FindClose(h); }
};
using UniqueFindHandle = UniqueHandleOf<HANDLE, FindHandleTraits>;

struct RegKeyTraits {
    static HKEY Invalid() { return nullptr; }
    static void Close(HKEY h) { ::RegCloseKey(h); }
};
using UniqueHKey = UniqueHandleOf<HKEY, RegKeyTraits>;

struct CoTaskStringTraits {
    static PWSTR Invalid() { return nullptr; }
    static void Close(PWSTR p) { ::CoTaskMemFree(p); }
};
using UniqueCoTaskString = UniqueHandleOf<PWSTR, CoTaskStringTraits>;

struct ModuleTraits {
    static HMODULE Invalid() { return nullptr; }
    static void Close(HMODULE h) { ::FreeLibrary(h); }
};
using UniqueModule = UniqueHandleOf<HMODULE, ModuleTraits>;

// CommandLineToArgvW's array and FormatMessageW's text are LocalAlloc blocks.
template <typename Pointer>
struct LocalMemoryTraits {
    static Pointer Invalid() { return nullptr; }
    static void Close(Pointer p) { ::LocalFree(p); }
};
using UniqueArgv = UniqueHandleOf<LPWSTR*, LocalMemoryTraits<LPWSTR*>>;
using UniqueLocalString = UniqueHandleOf<LPWSTR, LocalMemoryTraits<LPWSTR>>;

// A COM interface pointer that releases its reference.
template <typename Interface>
class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr() { Reset(); }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;

    Interface* operator->() const { return p_; }
    Interface* Get() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    Interface** Receive()
    {
        Reset();
        return &p_;
    }
    void** ReceiveVoid() { return reinterpret_cast<void**>(Receive()); }
    void Reset()
    {
        if (p_)
            p_->Release();
        p_ = nullptr;
    }

private:
    Interface* p_ = nullptr;
};
