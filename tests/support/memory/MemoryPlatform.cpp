#include "tests/support/memory/MemoryPlatform.h"

MemoryPlatform::MemoryPlatform()
{
    SetPlatform(Services{&fs, &registry, &shell, &clock, &process, &dialogs, &input, &windows, &busy, &tasks});
    Application.Reset();
    Application.SetBackend(&backend);
    Application.Title = u"Quenbrook";
}

MemoryPlatform::~MemoryPlatform()
{
    Application.Reset();
    Application.SetBackend(nullptr);
    SetPlatform(Services{});
}
