#include "platform/win32/Win32Services.h"

Services Win32Services::AsServices()
{
    return Services{&fs, &registry, &shell, &clock, &process, &dialogs, &busy, &tasks, &watches, &workers,
                    &security};
}
