#pragma once
#include "platform/Services.h"
#include "platform/win32/WindowsVersion.h"

class Win32FileSystem : public FileSystemService {
public:
    // The system's major version decides the path-length limit; tests pass another one.
    explicit Win32FileSystem(unsigned long windowsMajorVersion = RunningWindowsMajorVersion())
        : windowsMajorVersion_(windowsMajorVersion)
    {
    }

    bool DirectoryExists(const String& path) override;
    bool FileExists(const String& path) override;
    std::vector<DirEntry> FindEntries(const String& path) override;
    std::uint32_t GetAttributes(const String& path) override;
    bool SetAttributes(const String& path, std::uint32_t word) override;
    String LastFailure() override;
    std::optional<FileIdentity> FolderIdentity(const String& path) override;
    Bytes ReadAllBytes(const String& path) override;
    void WriteAllBytes(const String& path, const Bytes& data) override;
    bool PathLengthLimited() override { return windowsMajorVersion_ < 10; }

private:
    unsigned long windowsMajorVersion_;
};
