#include "tests/support/memory/MemoryPlatform.h"

MemoryPlatform::MemoryPlatform()
{
    shell.shellFolders = &registry;
    SetPlatform(Services{&fs, &registry, &shell, &clock, &process, &dialogs, &windows, &busy, &tasks, &watches});
    Connect();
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
    shell.shellFolders = &registry;
    SetPlatform(Services{});
}
