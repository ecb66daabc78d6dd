#include "platform/win32/Win32Security.h"

#include <windows.h>
#include <aclapi.h>

#include "platform/win32/Handles.h"
#include "platform/win32/LongPath.h"
#include "platform/win32/Shell32.h"
#include "platform/win32/WideText.h"

namespace {

using UniqueSecurityDescriptor = UniqueHandleOf<PSECURITY_DESCRIPTOR, LocalMemoryTraits<PSECURITY_DESCRIPTOR>>;

// The account Windows installs and services its own files with, which has no well-known-SID
// constant: S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464.
struct TrustedInstallerSid {
    BYTE revision = SID_REVISION;
    BYTE subAuthorities = 6;
    SID_IDENTIFIER_AUTHORITY authority = SECURITY_NT_AUTHORITY;
    DWORD subAuthority[6] = {80, 956008885, 3418522649, 1831038044, 1853292631, 2271478464};
};

Trustee TrusteeOf(PSID sid)
{
    if (!sid || !::IsValidSid(sid))
        return Trustee::Other;
    if (::IsWellKnownSid(sid, WinBuiltinAdministratorsSid))
        return Trustee::Administrators;
    if (::IsWellKnownSid(sid, WinLocalSystemSid))
        return Trustee::System;
    TrustedInstallerSid trustedInstaller;
    return ::EqualSid(sid, &trustedInstaller) ? Trustee::TrustedInstaller : Trustee::Other;
}

// Allow and deny entries; the rarer kinds (object, audit) name rights this question does not
// hang on, except a callback allow, which may grant them and is taken as an allow. The three
// kinds share one layout.
std::optional<AccessEntry> EntryOf(const ACE_HEADER* header)
{
    const BYTE type = header->AceType;
    if (type != ACCESS_ALLOWED_ACE_TYPE && type != ACCESS_ALLOWED_CALLBACK_ACE_TYPE && type != ACCESS_DENIED_ACE_TYPE)
        return std::nullopt;
    const auto* ace = reinterpret_cast<const ACCESS_ALLOWED_ACE*>(header);
    AccessEntry entry;
    entry.trustee = TrusteeOf(const_cast<DWORD*>(&ace->SidStart));
    entry.rights = ace->Mask;
    entry.allow = type != ACCESS_DENIED_ACE_TYPE;
    entry.inheritOnly = (header->AceFlags & INHERIT_ONLY_ACE) != 0;
    return entry;
}

}  // namespace

std::optional<ObjectSecurity> Win32Security::Read(const String& path)
{
    std::wstring name = Win32Path(path);
    PSID owner = nullptr;
    PACL dacl = nullptr;
    UniqueSecurityDescriptor descriptor;
    if (::GetNamedSecurityInfoW(&name[0], SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                                &owner, nullptr, &dacl, nullptr, descriptor.Receive()) != ERROR_SUCCESS)
        return std::nullopt;
    ObjectSecurity security;
    security.owner = TrusteeOf(owner);
    security.noAccessList = dacl == nullptr;
    for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
        void* ace = nullptr;
        if (!::GetAce(dacl, i, &ace))
            return std::nullopt;
        if (const auto entry = EntryOf(static_cast<const ACE_HEADER*>(ace)))
            security.entries.push_back(*entry);
    }
    return security;
}

String Win32Security::ProgramFilesFolder()
{
    const auto getFolderPath = Shell32::Get().getFolderPath;
    wchar_t path[MAX_PATH];
    if (getFolderPath && SUCCEEDED(getFolderPath(nullptr, CSIDL_PROGRAM_FILES, nullptr, SHGFP_TYPE_CURRENT, path)))
        return S(path);
    return u"C:\\Program Files";
}

std::optional<String> Win32Security::FinalPath(const String& path)
{
    const UniqueFileHandle entry(::CreateFileW(Win32Path(path).c_str(), FILE_READ_ATTRIBUTES,
                                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    std::wstring reached(32768, L'\0');  // the longest path the system has
    const DWORD length = entry ? ::GetFinalPathNameByHandleW(entry.Get(), &reached[0], static_cast<DWORD>(reached.size()),
                                                              FILE_NAME_NORMALIZED | VOLUME_NAME_DOS)
                               : 0;
    if (length == 0 || length >= reached.size())
        return std::nullopt;
    reached.resize(length);
    return S(reached);
}
