#pragma once
#include <shobjidl.h>

#include "platform/Services.h"

class Win32Dialogs : public DialogService {
public:
    int ShowMessageBox(WindowHandle owner, const String& text, const String& caption, std::uint32_t flags) override;
    std::optional<String> PickFolder(WindowHandle owner, const String& title) override;
};

// The path of a folder the dialog answered with; empty for a place that is no folder of the file
// system ("This PC", a library), which the program then refuses like a folder of another name.
String FileSystemPathOf(IShellItem& item);
