#include "settings/AutoRunExe.h"

#include <algorithm>

namespace {

bool IsAdministrator(Trustee trustee) { return trustee != Trustee::Other; }

// A deny entry is not taken as protection: it names one trustee, and any other one that an allow
// entry covers still gets through.
bool OthersHold(const std::optional<ObjectSecurity>& object, std::uint32_t rights)
{
    if (!object || object->noAccessList || !IsAdministrator(object->owner))
        return true;  // the owner may always rewrite the access list
    return std::any_of(object->entries.begin(), object->entries.end(), [&](const AccessEntry& entry) {
        return entry.allow && !entry.inheritOnly && !IsAdministrator(entry.trustee) && (entry.rights & rights) != 0;
    });
}

String FolderOf(const String& path)
{
    const std::size_t slash = path.find_last_of(u"\\/");
    return slash == String::npos ? String() : path.substr(0, slash);
}

bool IsDriveRoot(const String& folder) { return folder.size() == 2 && folder[1] == u':'; }

}  // namespace

bool OthersCanReplace(const std::optional<ObjectSecurity>& exe, const std::optional<ObjectSecurity>& folder,
                      const std::optional<ObjectSecurity>& folderParent, bool folderIsRoot)
{
    return OthersHold(exe, kReplacesFile) || OthersHold(folder, kReplacesInFolder) ||
           (!folderIsRoot && OthersHold(folderParent, kMovesFolderAway));
}

bool ExeReplaceableByOthers(const String& exePath)
{
    SecuritySource& security = *Platform().security;
    const String folder = FolderOf(exePath);
    if (folder.empty())
        return true;
    const bool root = IsDriveRoot(folder);
    // A drive's root is read as "C:\"; "C:" alone would name the current folder on that drive.
    const auto folderSecurity = security.Read(root ? folder + u"\\" : folder);
    const auto parentSecurity = root ? std::nullopt : security.Read(IsDriveRoot(FolderOf(folder))
                                                                         ? FolderOf(folder) + u"\\"
                                                                         : FolderOf(folder));
    return OthersCanReplace(security.Read(exePath), folderSecurity, parentSecurity, root);
}

String ReplaceableExeText(const String& exeFolder, const String& safeFolder)
{
    return u"没有设置开机自启动：Quenbrook.exe 所在的文件夹“" + exeFolder +
           u"”不是只有管理员才能更改，其他程序不用管理员权限就能替换其中的 Quenbrook.exe，而开机自启动会以管理员权限运行它。\r\n"
           u"请把 Quenbrook.exe 放到只有管理员才能更改的文件夹“" + safeFolder +
           u"”中，从那里运行它，再勾选“开机自启动”。";
}
