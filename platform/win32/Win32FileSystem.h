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
    AttributeWrite SetAttributes(const String& path, std::uint32_t word) override;
    bool PlainFolderExists(const String& path) override;
    String LastFailure() override;
    std::optional<FileIdentity> FolderIdentity(const String& path) override;
    Bytes ReadAllBytes(const String& path) override;
    void WriteAllBytes(const String& path, const Bytes& data) override;

private:
    // The final path of the plain folder a write last went to: a batch writes folder by folder,
    // and the folder's own look (two opens and two final paths) need not be made again for each
    // of its files. The file's own final path is always read afresh, so a folder changed since
    // is found out by the file; only then is the folder looked at again.
    std::optional<std::wstring> PlainFolderFinalPath(const std::wstring& folder, bool fresh);
    SRWLOCK folderLock_ = SRWLOCK_INIT;
    std::wstring lastFolder_;
    std::optional<std::wstring> lastFolderFinal_;
};
