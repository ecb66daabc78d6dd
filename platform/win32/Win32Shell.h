#pragma once
#include "platform/Services.h"
#include "platform/win32/Handles.h"

class Win32Shell : public ShellService {
public:
    Win32Shell() = default;
    Win32Shell(const Win32Shell&) = delete;
    Win32Shell& operator=(const Win32Shell&) = delete;

    std::optional<String> DocumentsFolder() override;
    void Execute(WindowHandle owner, const String& verb, const String& file) override;
    std::uintptr_t RegisterChangeNotify(WindowHandle window, std::uint32_t message, const String& folder) override;
    void DeregisterChangeNotify(std::uintptr_t id) override;
    String PathOfNotifiedItem(std::uintptr_t wParam) override;
    bool NotifyIcon(NotifyIconAction action, const NotifyIconData& icon) override;
};
