#include "ui/fQuenbrookStore.h"

#include "common/uCommon.h"
#include "platform/Services.h"
#include "store/WeChatFilesRoot.h"
#include "store/XWeChatFilesRoot.h"
#include "ui/fQuenbrook.h"

std::vector<Account> gAccounts;

namespace {

void ShowAccounts(TComboBox& combo, std::vector<Account> accounts)
{
    if (accounts.empty())
        return;
    gAccounts = std::move(accounts);
    combo.ClearItems();
    for (const Account& account : gAccounts)
        combo.AddItem(account.name);
}

std::vector<String> CheckedTreeMonths(const TTreeView& tree)
{
    std::vector<String> months;
    for (int i = 1; i < tree.Count(); ++i)
        if (tree.Checked(i))
            months.push_back(tree.Item(i).text);
    return months;
}

// The name after the last "\" or ":" of a chosen folder.
String LastFolderName(const String& path)
{
    const std::size_t cut = path.find_last_of(u"\\:");
    return cut == String::npos ? path : path.substr(cut + 1);
}

}  // namespace

void FillWxIdList(TComboBox& Combo)
{
    ShowAccounts(Combo, AccountsOfBothStores(gWeChatFilesDir, gXWeChatFilesDir));
}

String AccountFileDir()
{
    const String name = frmQuenbrook->cbb_WxIDList.Text();
    if (const Account* account = FindAccount(gAccounts, name))
        return account->monthFolderParent;
    // A name that no store listed: where a "WeChat Files" account would keep its months.
    return gWeChatFilesDir + u"\\" + name + u"\\FileStorage\\File";
}

std::vector<String> ShownAccountMonthDirs(MonthMode Mode)
{
    const String fileDir = AccountFileDir();
    return GetYearMonthDirs(fileDir, Mode, Platform().clock->Today(), CheckedTreeMonths(frmQuenbrook->tv_YearMonth));
}

void TfrmQuenbrook::btn_GetWxIDListClick(TObject*)
{
    FillWxIdList(cbb_WxIDList);
    cbb_WxIDList.SetItemIndex(0);
}

void TfrmQuenbrook::mni_OpenFolderClick(TObject*)
{
    if (cbb_WxIDList.Text().empty())
        return;
    const String fileDir = AccountFileDir();
    if (!Platform().fs->DirectoryExists(fileDir))
        return;
    const String latest = GetLatestYearMonthDir(fileDir);
    if (Platform().fs->DirectoryExists(latest))
        Platform().shell->Execute(Handle(), u"explore", latest);
}

void TfrmQuenbrook::mni_SelecteWeChatFilesClick(TObject*)
{
    for (;;) {
        FileOpenDialog.Title = u"选择 WeChat Files 文件夹";
        if (!FileOpenDialog.Execute(Handle()))
            return;
        // A chosen store's accounts take the list's place, as a newly found store's would.
        const String chosen = FileOpenDialog.FileName();
        const String last = LastFolderName(chosen);
        if (SameText(last, u"WeChat Files")) {
            gWeChatFilesDir = chosen;
            ShowAccounts(cbb_WxIDList, WeChatFilesAccounts(chosen));
            cbb_WxIDList.SetItemIndex(0);
            return;
        }
        if (SameText(last, u"xwechat_files")) {
            gXWeChatFilesDir = chosen;
            ShowAccounts(cbb_WxIDList, XWeChatFilesAccounts(chosen));
            cbb_WxIDList.SetItemIndex(0);
            return;
        }
        Application.MessageBox(u"当前没有捕获到 WeChat Files 文件夹，请重新选择", u"文件夹选择有误", 0x10);
    }
}
