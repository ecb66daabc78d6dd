#pragma once
// Owners and access lists set by a test, as an administrator or the user would set them.
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

#include <map>
#include <string>
#include <vector>

#include "text/Text.h"
#include "platform/win32/Handles.h"
#include "platform/win32/WideText.h"
#include "platform/win32/Win32Security.h"
#include "settings/AutoRunExe.h"
#include "tests/windows/Wine.h"

// An access list as the test writes it: each trustee by its SID string, with its rights.
struct Grant {
    const wchar_t* sid;
    DWORD rights;
};

constexpr wchar_t kAdministratorsSid[] = L"S-1-5-32-544", kSystemSid[] = L"S-1-5-18", kUsersSid[] = L"S-1-5-32-545";

// Sets the owner and a protected access list (nothing inherited) on a file or folder.
inline std::string Protect(const String& path, const wchar_t* owner, std::initializer_list<Grant> grants)
{
    std::vector<UniqueHandleOf<PSID, LocalMemoryTraits<PSID>>> sids;
    std::vector<EXPLICIT_ACCESSW> entries;
    for (const Grant& grant : grants) {
        sids.emplace_back();
        if (!::ConvertStringSidToSidW(grant.sid, sids.back().Receive()))
            return "no SID";
        EXPLICIT_ACCESSW entry{};
        entry.grfAccessPermissions = grant.rights;
        entry.grfAccessMode = GRANT_ACCESS;
        entry.grfInheritance = NO_INHERITANCE;
        entry.Trustee.TrusteeForm = TRUSTEE_IS_SID;
        entry.Trustee.ptstrName = static_cast<LPWSTR>(sids.back().Get());
        entries.push_back(entry);
    }
    UniqueHandleOf<PACL, LocalMemoryTraits<PACL>> acl;
    if (::SetEntriesInAclW(static_cast<ULONG>(entries.size()), entries.data(), nullptr, acl.Receive()) != ERROR_SUCCESS)
        return "SetEntriesInAclW failed";
    UniqueHandleOf<PSID, LocalMemoryTraits<PSID>> ownerSid;
    if (!::ConvertStringSidToSidW(owner, ownerSid.Receive()))
        return "no owner SID";
    std::wstring name = W(path);
    const DWORD result = ::SetNamedSecurityInfoW(&name[0], SE_FILE_OBJECT,
                                                 OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION |
                                                     PROTECTED_DACL_SECURITY_INFORMATION,
                                                 ownerSid.Get(), nullptr, acl.Get(), nullptr);
    return result == ERROR_SUCCESS ? "" : "SetNamedSecurityInfoW failed with " + std::to_string(result);
}

inline String UserSid()
{
    HANDLE token = nullptr;
    ::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token);
    const UniqueKernelHandle owned(token);
    BYTE buffer[256];
    DWORD size = 0;
    LPWSTR text = nullptr;
    if (!owned || !::GetTokenInformation(owned.Get(), TokenUser, buffer, sizeof buffer, &size) ||
        !::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &text))
        return String();
    const String sid = S(text);
    ::LocalFree(text);
    return sid;
}


// The owners and access lists the test sets, read back through the real source on Windows. Wine 8
// keeps neither: SetNamedSecurityInfoW succeeds, and every file still reads as the user's with the
// user allowed everything. Under Wine this source answers with what the test set, as Windows
// would read it back.
class TestSecurity : public SecuritySource {
public:
    // Windows' own rights for a folder of programs: administrators own it and may do everything,
    // SYSTEM too, users read and run.
    std::string AdministratorsOnly(const String& path)
    {
        set_[AsciiLowerCase(path)] = ObjectSecurity{Trustee::Administrators,
                                                    false,
                                                    {{Trustee::Administrators, FILE_ALL_ACCESS, true, false},
                                                     {Trustee::System, FILE_ALL_ACCESS, true, false},
                                                     {Trustee::Other, FILE_GENERIC_READ | FILE_GENERIC_EXECUTE, true, false}}};
        return Protect(path, kAdministratorsSid,
                       {{kAdministratorsSid, FILE_ALL_ACCESS}, {kSystemSid, FILE_ALL_ACCESS},
                        {kUsersSid, FILE_GENERIC_READ | FILE_GENERIC_EXECUTE}});
    }
    // What the user's own folders have: the user owns them and may do everything.
    std::string UserMayChange(const String& path, const String& userSid)
    {
        set_[AsciiLowerCase(path)] = ObjectSecurity{Trustee::Other,
                                                    false,
                                                    {{Trustee::Administrators, FILE_ALL_ACCESS, true, false},
                                                     {Trustee::System, FILE_ALL_ACCESS, true, false},
                                                     {Trustee::Other, FILE_ALL_ACCESS, true, false}}};
        const std::wstring me = W(userSid);
        return Protect(path, me.c_str(),
                       {{kAdministratorsSid, FILE_ALL_ACCESS}, {kSystemSid, FILE_ALL_ACCESS}, {me.c_str(), FILE_ALL_ACCESS}});
    }

    // The folders above PATH (the test's scratch folder), which the test does not re-permission,
    // read as the system's own protected folders do.
    void AdministratorsOnlyAbove(const String& path)
    {
        for (const String& folder : FoldersAbove(path))
            AssumeAdministratorsOnly(folder);
    }
    // What a file or folder the program makes inside a protected folder inherits, on Windows;
    // Wine keeps nothing of it.
    void AssumeAdministratorsOnly(const String& path)
    {
        assumed_[AsciiLowerCase(path)] =
            ObjectSecurity{Trustee::Administrators,
                           false,
                           {{Trustee::Administrators, FILE_ALL_ACCESS, true, false},
                            {Trustee::System, FILE_ALL_ACCESS, true, false},
                            {Trustee::Other, FILE_GENERIC_READ | FILE_GENERIC_EXECUTE, true, false}}};
    }
    // Another program-files folder than the system's, for a test's install.
    String programFiles;

    std::optional<ObjectSecurity> Read(const String& path) override
    {
        const auto assumed = assumed_.find(AsciiLowerCase(path));
        if (assumed != assumed_.end())
            return assumed->second;
        std::optional<ObjectSecurity> read = real_.Read(path);
        const auto set = set_.find(AsciiLowerCase(path));
        if (read && RunningOnWine() && set != set_.end())
            read = set->second;
        return read;
    }
    String ProgramFilesFolder() override { return programFiles.empty() ? real_.ProgramFilesFolder() : programFiles; }
    std::optional<String> FinalPath(const String& path) override { return real_.FinalPath(path); }

private:
    Win32Security real_;
    std::map<String, ObjectSecurity> set_;  // by the path folded
    std::map<String, ObjectSecurity> assumed_;
};
