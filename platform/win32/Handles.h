#pragma once
// Owners of the kernel, registry, shell and module handles the backend uses: one close call each,
// written once, so no CloseHandle or RegCloseKey appears in the services' code.
#include <windows.h>
#include <shlobj.h>

#include <utility>

template <typename Handle, typename Traits>
class UniqueHandleOf {
public:
    UniqueHandleOf() = default;
    explicit UniqueHandleOf(Handle handle) : handle_(handle) {}
    ~UniqueHandleOf() { Reset(); }
    UniqueHandleOf(const UniqueHandleOf&) = delete;
    UniqueHandleOf& operator=(const UniqueHandleOf&) = delete;
    UniqueHandleOf(UniqueHandleOf&& other) noexcept : handle_(other.Release()) {}
    UniqueHandleOf& operator=(UniqueHandleOf&& other) noexcept
    {
        if (this != &other)
            Reset(other.Release());
        return *this;
    }

    Handle Get() const { return handle_; }
    explicit operator bool() const { return handle_ != Traits::Invalid(); }
    // For the APIs that hand a new handle back through an out parameter.
    Handle* Receive()
    {
        Reset();
        return &handle_;
    }
    Handle Release() { return std::exchange(handle_, Traits::Invalid()); }
    void Reset(Handle handle = Traits::Invalid())
    {
        if (handle_ != Traits::Invalid())
            Traits::Close(handle_);
        handle_ = handle;
    }

private:
    Handle handle_ = Traits::Invalid();
};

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

// Item identifier lists come from the shell's task allocator.
struct PidlTraits {
    static PIDLIST_ABSOLUTE Invalid() { return nullptr; }
    static void Close(PIDLIST_ABSOLUTE p) { ::CoTaskMemFree(p); }
};
using UniquePidl = UniqueHandleOf<PIDLIST_ABSOLUTE, PidlTraits>;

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
