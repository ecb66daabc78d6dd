#pragma once
#include <windows.h>

#include <optional>
#include <string>

#include "platform/Services.h"

class Win32FileSystem : public FileSystemService {
public:
    bool DirectoryExists(const String& path) override;
    bool FileExists(const String& path) override;
    std::vector<DirEntry> FindEntries(const String& path) override;
    std::uint32_t GetAttributes(const String& path) override;
    bool PlainFolderExists(const String& path) override;
    std::unique_ptr<HeldFolder> HoldFolder(const String& path) override;
    std::optional<FileIdentity> FolderIdentity(const String& path) override;
    Bytes ReadAllBytes(const String& path) override;
    void WriteAllBytes(const String& path, const Bytes& data) override;
    void CreateFolder(const String& path) override;

private:
    // The final path of the parent a folder was last held in: a batch holds the month folders of
    // one parent in turn, and the parent need not be opened again for each. A folder found
    // elsewhere than the parent's remembered place sends the look back to the parent once.
    std::wstring ParentFinalPath(const std::wstring& parent, bool fresh);
    SRWLOCK parentLock_ = SRWLOCK_INIT;
    std::wstring lastParent_;
    std::wstring lastParentFinal_;
};
