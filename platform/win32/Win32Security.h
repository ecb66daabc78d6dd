#pragma once
#include "platform/Services.h"

// Owners and access lists as the system stores them (GetNamedSecurityInfoW).
class Win32Security : public SecuritySource {
public:
    std::optional<ObjectSecurity> Read(const String& path) override;
    String ProgramFilesFolder() override;
    std::optional<String> FinalPath(const String& path) override;
};
