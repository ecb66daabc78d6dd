#include "tests/support/memory/MemoryPlatform.h"

MemoryPlatform::MemoryPlatform()
{
    shell.shellFolders = &registry;
    SetPlatform(Services{&fs, &registry, &shell, &clock, &process, &dialogs, &input, &windows, &busy, &tasks});
    Application.Reset();
    Application.SetBackend(&backend);
    Application.Title = u"Quenbrook";
}

MemoryPlatform::~MemoryPlatform()
{
    Application.Reset();
    Application.SetBackend(nullptr);
    shell.shellFolders = &registry;
    SetPlatform(Services{});
}
