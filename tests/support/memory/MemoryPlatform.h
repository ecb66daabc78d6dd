#pragma once
// Every in-memory service in one place, installed as the platform for one native test.
#include "tests/support/memory/MemoryFileSystem.h"
#include "tests/support/memory/MemoryRegistry.h"
#include "tests/support/memory/MemoryServices.h"

struct MemoryPlatform {
    MemoryFileSystem fs;
    MemoryRegistry registry;
    MemoryShell shell;
    FixedClock clock;
    MemoryProcess process;
    RecordingDialogs dialogs;
    MemoryBusy busy;
    MemoryTaskScheduler tasks;
    MemoryFolderWatches watches;
    MemoryWorkers workers;
    MemorySecurity security;

    MemoryPlatform();
    // A taskbar of real windows under test in place of the in-memory one.
    explicit MemoryPlatform(BusyService& busyInstead);
    ~MemoryPlatform();
    MemoryPlatform(const MemoryPlatform&) = delete;
    MemoryPlatform& operator=(const MemoryPlatform&) = delete;

    // The file system's changes reach the watches, its new entries take the clock's time: also
    // for a file system put in place of the first.
    void Connect();
};
