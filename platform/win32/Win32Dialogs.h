#pragma once
#include "platform/Services.h"

class Win32Dialogs : public DialogService {
public:
    int ShowMessageBox(WindowHandle owner, const String& text, const String& caption, std::uint32_t flags) override;
    std::optional<String> PickFolder(WindowHandle owner, const String& title) override;
};
