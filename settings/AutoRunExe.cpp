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

// "\\?\C:\a" and "\\?\UNC\s\sh\a" name what "C:\a" and "\\s\sh\a" name.
String WithoutLongPrefix(const String& path)
{
    if (path.rfind(u"\\\\?\\UNC\\", 0) == 0)
        return u"\\\\" + path.substr(8);
    if (path.rfind(u"\\\\?\\", 0) == 0)
        return path.substr(4);
    return path;
}

bool ChainReplaceable(const String& exePath)
{
    SecuritySource& security = *Platform().security;
    std::vector<std::optional<ObjectSecurity>> folders;
    for (const String& folder : FoldersAbove(exePath))
        folders.push_back(security.Read(folder));
    return OthersCanReplace(security.Read(exePath), folders);
}

}  // namespace

bool OthersCanReplace(const std::optional<ObjectSecurity>& exe, const std::vector<std::optional<ObjectSecurity>>& folders)
{
    if (folders.empty() || OthersHold(exe, kReplacesFile) || OthersHold(folders.front(), kReplacesInFolder))
        return true;
    return std::any_of(folders.begin() + 1, folders.end(),
                       [](const std::optional<ObjectSecurity>& above) { return OthersHold(above, kMovesFolderAway); });
}

std::vector<String> FoldersAbove(const String& path)
{
    const String plain = WithoutLongPrefix(path);
    // The root: "C:\" for a drive, "\\server\share\" for a share; a path of another form has none.
    std::size_t rootEnd = String::npos;
    if (plain.size() >= 3 && plain[1] == u':' && plain[2] == u'\\')
        rootEnd = 3;
    else if (plain.rfind(u"\\\\", 0) == 0) {
        const std::size_t share = plain.find(u'\\', 2);
        const std::size_t end = share == String::npos ? String::npos : plain.find(u'\\', share + 1);
        rootEnd = end == String::npos ? String::npos : end + 1;
    }
    std::vector<String> folders;
    if (rootEnd == String::npos)
        return folders;
    for (std::size_t slash = plain.rfind(u'\\'); slash != String::npos && slash >= rootEnd;
         slash = slash == 0 ? String::npos : plain.rfind(u'\\', slash - 1))
        folders.push_back(plain.substr(0, slash));
    if (plain.size() > rootEnd)
        folders.push_back(plain.substr(0, rootEnd));
    return folders;
}

bool ExeReplaceableByOthers(const String& exePath)
{
    // A junction or link on the way puts the exe under other folders: those count as well.
    const std::optional<String> real = Platform().security->FinalPath(exePath);
    if (!real || ChainReplaceable(exePath))
        return true;
    return WithoutLongPrefix(*real) != WithoutLongPrefix(exePath) && ChainReplaceable(WithoutLongPrefix(*real));
}

String ReplaceableExeText(const String& exeFolder, const String& safeFolder)
{
    return u"没有设置开机自启动：Quenbrook.exe 所在的文件夹“" + exeFolder +
           u"”不是只有管理员才能更改，其他程序不用管理员权限就能替换其中的 Quenbrook.exe，而开机自启动会以管理员权限运行它。\r\n"
           u"请把 Quenbrook.exe 放到只有管理员才能更改的文件夹“" + safeFolder +
           u"”中，从那里运行它，再勾选“开机自启动”。";
}

String AutoRunDroppedText(const String& exeFolder)
{
    return u"开机自启动已取消：Quenbrook.exe 所在的文件夹“" + exeFolder +
           u"”不是只有管理员才能更改，其他程序不用管理员权限就能替换其中的 Quenbrook.exe，而开机自启动会以管理员权限运行它。";
}
