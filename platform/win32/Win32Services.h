#pragma once
// Every Win32 service in one place; the program installs them with SetPlatform(AsServices()).
#include "platform/win32/Win32Busy.h"
#include "platform/win32/Win32Clock.h"
#include "platform/win32/Win32Dialogs.h"
#include "platform/win32/Win32FileSystem.h"
#include "platform/win32/Win32FolderWatch.h"
#include "platform/win32/Win32Process.h"
#include "platform/win32/Win32Registry.h"
#include "platform/win32/Win32Security.h"
#include "platform/win32/Win32Shell.h"
#include "platform/win32/Win32TaskScheduler.h"
#include "platform/win32/Win32Workers.h"

struct Win32Services {
    Win32FileSystem fs;
    Win32Registry registry;
    Win32Shell shell;
    Win32Clock clock;
    Win32Process process;
    Win32Dialogs dialogs;
    Win32Busy busy;
    Win32TaskScheduler tasks;
    Win32FolderWatches watches;
    Win32Workers workers;
    Win32Security security;

    Services AsServices();
};
