#include "tests/support/memory/MemoryPlatform.h"

MemoryPlatform::MemoryPlatform()
{
    shell.shellFolders = &registry;
    SetPlatform(Services{&fs, &registry, &shell, &clock, &process, &dialogs, &input, &windows, &busy, &tasks, &watches});
    Connect();
    Application.Reset();
    Application.SetBackend(&backend);
    Application.Title = u"Quenbrook";
}

void MemoryPlatform::Connect()
{
    fs.Changed = [this](FolderChangeKind kind, const String& path) {
        watches.Report(ExtractFileDir(path), {FolderChange{kind, LastPathComponent(path)}});
    };
    fs.Now = [this] { return clock.fileTime; };
}

MemoryPlatform::~MemoryPlatform()
{
    Application.Reset();
    Application.SetBackend(nullptr);
    shell.shellFolders = &registry;
    SetPlatform(Services{});
}
