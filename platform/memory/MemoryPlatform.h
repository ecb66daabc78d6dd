#pragma once
// Every in-memory service in one place, installed as the platform for one native test.
#include "platform/memory/MemoryFileSystem.h"
#include "platform/memory/MemoryRegistry.h"
#include "platform/memory/MemoryServices.h"

struct MemoryPlatform {
    MemoryFileSystem fs;
    MemoryRegistry registry;
    MemoryShell shell;
    FixedClock clock;
    MemoryProcess process;
    RecordingDialogs dialogs;
    MemoryInput input;
    MemoryWindows windows;
    MemoryBusy busy{windows};
    MemoryTaskScheduler tasks;
    MemoryBackend backend{windows};

    MemoryPlatform();
    ~MemoryPlatform();
    MemoryPlatform(const MemoryPlatform&) = delete;
    MemoryPlatform& operator=(const MemoryPlatform&) = delete;
};
