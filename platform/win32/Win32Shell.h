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
    bool NotifyIcon(NotifyIconAction action, const NotifyIconData& icon) override;
    std::optional<String> CommonProgramsFolder() override;
    void MakeShortcut(const String& link, const String& target) override;
};
