/*
 * Installs the in-memory services as the platform, links the file system to the watches and the
 * clock, and takes the services away again on destruction.
 */
#include "tests/support/memory/MemoryPlatform.h"

// Its own taskbar: the reference is kept, and used once the members are made.
MemoryPlatform::MemoryPlatform() : MemoryPlatform(busy) {}

MemoryPlatform::MemoryPlatform(BusyService& busyInstead) : watches(fs, clock)
{
    shell.shellFolders = &registry;
    SetPlatform(Services{&fs, &registry, &shell, &clock, &process, &dialogs, &busyInstead, &tasks,
                         &watches, &workers, &security});
    Connect();
}

void MemoryPlatform::Connect()
{
    fs.Changed = [this](FolderChangeKind kind, const String& path, bool folder) {
        // A watch reports bare names, so the path is split into its folder and last part.
        watches.Report(ExtractFileDir(path), {FolderChange{kind, LastPathComponent(path)}}, folder);
    };
    fs.Now = [this] { return clock.fileTime; };
}

MemoryPlatform::~MemoryPlatform()
{
    shell.shellFolders = &registry;
    SetPlatform(Services{});
}
