#pragma once
// shell32's functions, from the DLL loaded (from System32) the first time one of them is wanted
// and kept to the end of the process. An import of it would load it, with shlwapi and shcore,
// before the program's first instruction: some milliseconds of every start, while a start
// without arguments on a configured store needs none of it before the window is painted.
// A function shell32 does not have is nullptr.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include "platform/win32/Handles.h"

class Shell32 {
public:
    static const Shell32& Get();

    Shell32(const Shell32&) = delete;
    Shell32& operator=(const Shell32&) = delete;

    decltype(&::CommandLineToArgvW) commandLineToArgv = nullptr;
    decltype(&::SHGetFolderPathW) getFolderPath = nullptr;
    decltype(&::ShellExecuteW) shellExecute = nullptr;
    decltype(&::Shell_NotifyIconW) notifyIcon = nullptr;

private:
    Shell32();

    UniqueModule module_;
};
