// Minimising to the notification area, coming back, and the ways the program ends.
#include <windowsx.h>

#include <exception>

#include "common/uCommon.h"
#include "platform/Services.h"
#include "settings/AutoRun.h"
#include "store/StoreRoots.h"
#include "store/WeChatFilesRoot.h"
#include "store/XWeChatFilesRoot.h"
#include "platform/win32/WideText.h"
#include "ui/ErrorReport.h"
#include "ui/fQuenbrook.h"

namespace {

// Only while the logon start waits: what no report tells of.
constexpr UINT kLogonStoreReviewMilliseconds = 60 * 1000;

}  // namespace

// SC_MINIMIZE: to the notification area.
void TfrmQuenbrook::WMSysCommand()
{
    ShowWindow(hwnd_, SW_HIDE);
    TrayIcon.Show();
    MinimiseHidden();
}

// The default handling of SC_MINIMIZE would show the hidden window again, minimised, with a
// taskbar button. Minimise it as a tool window instead (those get no button) and hide it again
// at once: hidden and minimised.
void TfrmQuenbrook::MinimiseHidden()
{
    const LONG_PTR exStyle = GetWindowLongPtrW(hwnd_, GWL_EXSTYLE);
    SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, (exStyle | WS_EX_TOOLWINDOW) & ~static_cast<LONG_PTR>(WS_EX_APPWINDOW));
    ShowWindow(hwnd_, SW_SHOWMINNOACTIVE);
    ShowWindow(hwnd_, SW_HIDE);
    SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, exStyle);
}

void TfrmQuenbrook::Restore()
{
    TrayIcon.Hide();
    ShowWindow(hwnd_, SW_SHOW);
    if (IsIconic(hwnd_))
        ShowWindow(hwnd_, SW_RESTORE);
    SwitchToThisWindow(hwnd_, TRUE);
}

// The default handling of a close, with the program's handler first. A close while a batch runs
// waits for its end and its summary.
void TfrmQuenbrook::Close()
{
    if (closed_)
        return;
    if (Busy()) {
        closeAsked_ = true;
        return;
    }
    FormClose();
    closed_ = true;
    ShowWindow(hwnd_, SW_HIDE);
    TrayIcon.Hide();
    DestroyWindow(hwnd_);
}

void TfrmQuenbrook::mni_StartStopMonitorClick()
{
    const bool checked = (GetMenuState(pm_Tray.Get(), mni_StartStopMonitor, MF_BYCOMMAND) & MF_CHECKED) != 0;
    CheckMenuItem(pm_Tray.Get(), mni_StartStopMonitor, MF_BYCOMMAND | (checked ? MF_UNCHECKED : MF_CHECKED));
    btn_MonitorNewFilesClick();
}

void TfrmQuenbrook::mni_ExitAppClick()
{
    Close();
}

// The close saves the settings (the logon task followed the box when it changed). A write that
// fails is reported in the default error box and does not stop the end the user asked for. The
// watch ends with the program.
void TfrmQuenbrook::FormClose()
{
    Guard([this] { SaveSettings(); });
    FStoreWait.reset();
    EndWatch();
}

// Start-up step 9: "/AutoRun:" + account as the first argument asks for the window to go to the
// notification area and for the watch of that account. At logon its store may not be there yet
// (a drive mapped later, a store or account folder still to come): the start waits for it.
void TfrmQuenbrook::HandleAutoRunArgument()
{
    const auto account = AutoRunAccount(Platform().process->Arguments());
    if (!account || account->empty())
        return;  // no account to wait for: a plain start
    PostMessageW(hwnd_, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    FLogonAccount = *account;
    // A file that arrives while the start waits is as new as one that comes after.
    FWatchSince = Platform().clock->FileTimeNow();
    WatchLogonAccount();
}

// The logon account's watch, once a store lists the account: it is selected, chk_AutoRun checked,
// and the watch waits itself for a month folder still to come. Until then the tip says that it
// waits, nothing is reported, and the account, 开机自启动 and the task stay as they were.
void TfrmQuenbrook::WatchLogonAccount()
{
    const Account* found = FindAccount(accounts_, *FLogonAccount);
    if (!found) {
        TrayIcon.SetTip(WatchTip(ApplicationTitle, *FLogonAccount, MonthName(Platform().clock->Today()), true));
        WaitForLogonStore();
        return;
    }
    EndLogonWait();
    ComboBox_SetCurSel(Item(cbb_WxIDList), static_cast<int>(found - accounts_.data()));
    SetChecked(Item(chk_AutoRun), !FAutoRunDropped);
    // A watch that cannot be made is reported and the program stays in the tray.
    Guard([this] { StartMonitor(true); });
    FWatchSince.reset();
}

// On the reports of the folders above where the account would be listed in the stores known at
// the wait's start, and on the slow timer (which also finds a store the registry names later).
// Where no thread can be made, the timer alone looks, without a word.
void TfrmQuenbrook::WaitForLogonStore()
{
    SetTimer(hwnd_, kLogonStoreTimer, kLogonStoreReviewMilliseconds, nullptr);
    if (FStoreWait) {
        FStoreWait->Review();
        return;
    }
    try {
        FStoreWait = std::make_unique<LogonStoreWait>(
            AccountMonthParents(gWeChatFilesDir, gXWeChatFilesDir, *FLogonAccount), hwnd_);
    } catch (...) {
    }
}

void TfrmQuenbrook::EndLogonWait()
{
    KillTimer(hwnd_, kLogonStoreTimer);
    FStoreWait.reset();
    FLogonAccount.reset();
}

// The wait's review, on its timer, on the reports of the folders waited for and when a drive
// arrives: the stores are looked for again. A
// store that cannot be read yet is looked for at the next review, without a word; a watch the
// user started meanwhile ends the wait.
void TfrmQuenbrook::LookForLogonStore()
{
    if (!FLogonAccount)
        return;
    if (FWatch) {
        EndLogonWait();
        FWatchSince.reset();
        return;
    }
    const String shown = AccountName();
    try {
        FindStoreRoots();
        ShowAccounts(AccountsOfBothStores(gWeChatFilesDir, gXWeChatFilesDir));
    } catch (const std::exception&) {
        return;
    }
    const int again = ComboBox_FindStringExact(Item(cbb_WxIDList), -1, W(shown).c_str());
    ComboBox_SetCurSel(Item(cbb_WxIDList), again == CB_ERR ? 0 : again);
    WatchLogonAccount();
}
