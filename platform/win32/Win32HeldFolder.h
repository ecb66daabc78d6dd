#pragma once
#include <windows.h>

#include "platform/Services.h"
#include "platform/win32/Handles.h"

// A folder opened as itself (backup semantics, reparse points not followed), already checked by
// whoever made it: listed through its handle, and each entry written through a handle of its own
// opened relative to it.
class Win32HeldFolder : public HeldFolder {
public:
    explicit Win32HeldFolder(UniqueFileHandle folder) : folder_(std::move(folder)) {}
    std::vector<DirEntry> Entries() override;
    EntryWriteResult WriteEntry(const String& name, const WordChange& change) override;

private:
    UniqueFileHandle folder_;
};
