#pragma once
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
};
