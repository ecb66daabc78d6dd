// The main window's side of the WeChat file stores: the account box and the month-mode controls
// read when a handler needs them, handed to store/ as plain values.
#include <windowsx.h>

#include "common/uCommon.h"
#include "platform/Services.h"
#include "platform/win32/WideText.h"
#include "store/WeChatFilesRoot.h"
#include "store/XWeChatFilesRoot.h"
#include "platform/win32/Win32WindowText.h"
#include "ui/ErrorReport.h"
#include "ui/fQuenbrook.h"

// A store without accounts leaves the box as it was.
void TfrmQuenbrook::ShowAccounts(std::vector<Account> accounts)
{
    if (accounts.empty())
        return;
    accounts_ = std::move(accounts);
    const HWND combo = Item(cbb_WxIDList);
    ComboBox_ResetContent(combo);
    for (const Account& account : accounts_)
        ComboBox_AddString(combo, W(account.name).c_str());
}

String TfrmQuenbrook::AccountName() const
{
    return ReadWindowText(Item(cbb_WxIDList));
}

// The month-folder parent of the account the box shows.
String TfrmQuenbrook::AccountFileDir() const
{
    const String name = AccountName();
    if (const Account* account = FindAccount(accounts_, name))
        return account->monthFolderParent;
    // A name that no store listed: where a "WeChat Files" account would keep its months.
    return gWeChatFilesDir + u"\\" + name + kWeChatFilesMonthParent;
}

std::vector<String> TfrmQuenbrook::MonthFolders(MonthMode Mode) const
{
    return ::GetYearMonthDirs(AccountFileDir(), Mode, Platform().clock->Today(), tree_.CheckedMonths());
}

void TfrmQuenbrook::FillYearMonthTree()
{
    // The folders are asked for first: a failing listing leaves the tree as it was.
    std::vector<String> months;
    for (const String& path : MonthFolders(MonthMode::AllYearMonths))
        months.push_back(LastPathComponent(path));
    tree_.Fill(months);
}

void TfrmQuenbrook::btn_GetWxIDListClick()
{
    ShowAccounts(AccountsOfBothStores(gWeChatFilesDir, gXWeChatFilesDir));
    ComboBox_SetCurSel(Item(cbb_WxIDList), 0);
}

void TfrmQuenbrook::mni_OpenFolderClick()
{
    if (AccountName().empty())
        return;
    const String fileDir = AccountFileDir();
    if (!Platform().fs->DirectoryExists(fileDir))
        return;
    const String latest = GetLatestYearMonthDir(fileDir);
    if (Platform().fs->DirectoryExists(latest))
        Platform().shell->Execute(reinterpret_cast<WindowHandle>(hwnd_), u"explore", latest);
}

void TfrmQuenbrook::mni_SelecteWeChatFilesClick()
{
    for (;;) {
        const auto chosen = Platform().dialogs->PickFolder(reinterpret_cast<WindowHandle>(hwnd_), u"选择 WeChat Files 文件夹");
        if (!chosen)
            return;
        // A chosen store's accounts take the list's place, as a newly found store's would.
        const String last = LastPathComponent(*chosen);
        if (SameText(last, u"WeChat Files")) {
            gWeChatFilesDir = *chosen;
            ShowAccounts(WeChatFilesAccounts(*chosen));
            ComboBox_SetCurSel(Item(cbb_WxIDList), 0);
            return;
        }
        if (SameText(last, u"xwechat_files")) {
            gXWeChatFilesDir = *chosen;
            ShowAccounts(XWeChatFilesAccounts(*chosen));
            ComboBox_SetCurSel(Item(cbb_WxIDList), 0);
            return;
        }
        ShowMessageBox(u"当前没有捕获到 WeChat Files 文件夹，请重新选择", u"文件夹选择有误", MB_ICONERROR);
    }
}

void TfrmQuenbrook::ApplyTreeVisibility()
{
    ShowWindow(Item(tv_YearMonth), IsChecked(Item(rb_CustomYearMonth)) ? SW_SHOWNA : SW_HIDE);
}

// Checking a month button from code is what a click does: the others go out and its handler
// runs. The one already checked stays as it is.
void TfrmQuenbrook::CheckMonthMode(int button)
{
    if (IsChecked(Item(button)))
        return;
    for (const MonthModeButton& each : kMonthModeButtons) {
        const HWND radio = Item(each.id);
        SetChecked(radio, each.id == button);
        const LONG_PTR style = GetWindowLongPtrW(radio, GWL_STYLE);
        SetWindowLongPtrW(radio, GWL_STYLE, each.id == button ? (style | WS_TABSTOP) : (style & ~LONG_PTR{WS_TABSTOP}));
    }
    // Every month button's click shows the tree or hides it; "指定年月"'s fills it too.
    ApplyTreeVisibility();
    if (button == rb_CustomYearMonth)
        FillYearMonthTree();
}

void TfrmQuenbrook::cbb_WxIDListChange()
{
    if (IsChecked(Item(rb_CustomYearMonth)))
        FillYearMonthTree();
}
