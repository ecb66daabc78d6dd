#pragma once
#include "platform/Services.h"
#include "platform/win32/Handles.h"

class Win32Shell : public ShellService {
public:
    Win32Shell();
    Win32Shell(const Win32Shell&) = delete;
    Win32Shell& operator=(const Win32Shell&) = delete;

    std::optional<String> DocumentsFolder() override;
    void Execute(WindowHandle owner, const String& verb, const String& file) override;
    std::uintptr_t RegisterChangeNotify(WindowHandle window, std::uint32_t message, const String& folder) override;
    void DeregisterChangeNotify(std::uintptr_t id) override;
    String PathOfNotifiedItem(std::uintptr_t wParam) override;
    bool NotifyIcon(NotifyIconAction action, const NotifyIconData& icon) override;

private:
    using ILCreateFromPathFn = HRESULT(WINAPI*)(PCWSTR, PIDLIST_ABSOLUTE*, DWORD*);
    using RegisterFn = ULONG(WINAPI*)(HWND, int, LONG, UINT, int, const SHChangeNotifyEntry*);
    using DeregisterFn = BOOL(WINAPI*)(ULONG);

    UniqueModule shell32_;
    ILCreateFromPathFn createFromPath_ = nullptr;
    RegisterFn register_ = nullptr;
    DeregisterFn deregister_ = nullptr;
};
