/*
 * Finds the accounts in two kinds of WeChat store and gives each as a folder name plus the folder
 * above its month folders. Both listings walk the direct sub-folders of a root and keep those
 * where that parent folder exists; the "WeChat Files" one also tests the name. The merged listing
 * drops repeats through the name lookup. Nothing is cached here, so each listing reads the disk
 * afresh.
 */
#include "store/Accounts.h"

#include "text/PerlRegEx.h"
#include "platform/Services.h"

const String kWeChatFilesMonthParent = u"\\FileStorage\\File";

namespace {

const String kXWeChatFilesMonthParent = u"\\msg\\file";

// Folders directly under Root, "." and ".." left out, in enumeration order.
std::vector<String> SubFolderNames(const String& Root)
{
    std::vector<String> names;
    for (const DirEntry& entry : Platform().fs->FindEntries(Root))
        if (entry.IsDirectory() && !entry.IsDotEntry())
            names.push_back(entry.name);
    return names;
}

}  // namespace

std::vector<Account> WeChatFilesAccounts(const String& Root)
{
    std::vector<Account> accounts;
    FileSystemService& fs = *Platform().fs;
    if (!fs.DirectoryExists(Root))
        return accounts;

    TPerlRegEx accountPattern;
    // Matched against the full path, so it relies on "\WeChat Files\" standing before the name.
    // Without the wxid_ prefix a name needs a letter and at least five more allowed characters:
    // "All Users" stops at its blank after three.
    accountPattern.RegEx = u"\\\\WeChat Files\\\\(wxid_[^\\\\]+|[a-z][a-z\\d_-]{5,19})";
    accountPattern.CaseLess = true;

    for (const String& name : SubFolderNames(Root)) {
        const String path = Root + u"\\" + name;
        if (!fs.DirectoryExists(path + kWeChatFilesMonthParent))
            continue;
        accountPattern.Subject = path;
        if (accountPattern.Match())
            accounts.push_back({name, path + kWeChatFilesMonthParent});
    }
    return accounts;
}

std::vector<Account> XWeChatFilesAccounts(const String& Root)
{
    std::vector<Account> accounts;
    FileSystemService& fs = *Platform().fs;
    if (!fs.DirectoryExists(Root))
        return accounts;
    // Beside the accounts stand "all_users", "Backup", "WMPF", "applet" and the like: only a
    // folder that holds received files counts.
    for (const String& name : SubFolderNames(Root)) {
        const String monthParent = Root + u"\\" + name + kXWeChatFilesMonthParent;
        if (fs.DirectoryExists(monthParent))
            accounts.push_back({name, monthParent});
    }
    return accounts;
}

std::vector<Account> AccountsOfBothStores(const String& WeChatFilesRoot, const String& XWeChatFilesRoot)
{
    // Folder names are unique within one store, so a match can only be a "WeChat Files" account.
    std::vector<Account> accounts = WeChatFilesAccounts(WeChatFilesRoot);
    // The pointer is only tested, not kept, because push_back may move the elements.
    for (Account& account : XWeChatFilesAccounts(XWeChatFilesRoot))
        if (!FindAccount(accounts, account.name))
            accounts.push_back(std::move(account));
    return accounts;
}

std::vector<String> AccountMonthParents(const String& WeChatFilesRoot, const String& XWeChatFilesRoot,
                                        const String& Name)
{
    std::vector<String> parents;
    // An empty root is skipped: the path would otherwise begin with a backslash and mean the
    // current drive's root.
    if (!WeChatFilesRoot.empty())
        parents.push_back(WeChatFilesRoot + u"\\" + Name + kWeChatFilesMonthParent);
    if (!XWeChatFilesRoot.empty())
        parents.push_back(XWeChatFilesRoot + u"\\" + Name + kXWeChatFilesMonthParent);
    return parents;
}

// The result points into the caller's vector and holds only until that vector changes.
const Account* FindAccount(const std::vector<Account>& Accounts, const String& Name)
{
    for (const Account& account : Accounts)
        if (SameText(account.name, Name))
            return &account;
    return nullptr;
}
