// Minimising to the notification area, coming back, and the ways the program ends.
#include <windowsx.h>

#include "common/uCommon.h"
#include "platform/Services.h"
#include "settings/AutoRun.h"
#include "ui/ErrorReport.h"
#include "ui/fQuenbrook.h"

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
    Platform().windows->SwitchToThisWindow(reinterpret_cast<WindowHandle>(hwnd_), true);
}

void TfrmQuenbrook::TrayIconClick()
{
    Restore();
}

void TfrmQuenbrook::mni_ShowMainClick()
{
    Restore();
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

// The close's writes: the autorun entry, then the settings file. A write that fails is reported
// once, in the default error box, and stops neither the next write nor the end the user asked for.
// The watch ends with the program.
void TfrmQuenbrook::FormClose()
{
    if (CloseMayApplyAutoRun(ShownChoices()))
        Guard([this] { ApplyAutoRunOnClose(); });
    Guard([this] { SaveSettings(); });
    EndWatch();
}

// Start-up step 9: "/AutoRun:" + account as the first argument selects the account, checks
// chk_AutoRun, starts the monitor and asks for the window to go to the notification area.
void TfrmQuenbrook::HandleAutoRunArgument()
{
    const auto account = AutoRunAccount(Platform().process->Arguments());
    if (!account)
        return;
    for (std::size_t i = 0; i < accounts_.size(); ++i) {
        if (!SameText(accounts_[i].name, *account))
            continue;
        ComboBox_SetCurSel(Item(cbb_WxIDList), static_cast<int>(i));
        SetChecked(Item(chk_AutoRun), true);
        // At logon this month's folder may not be there yet: the watch waits for it. A watch that
        // cannot be made is reported and the program still goes to the tray.
        Guard([this] { StartMonitor(true); });
        PostMessageW(hwnd_, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        return;
    }
}

// The close-time decision: the task for the chosen account when chk_AutoRun is checked, else none.
void TfrmQuenbrook::ApplyAutoRunOnClose()
{
    const String account = AccountName();
    SetAutoRun(account, IsChecked(Item(chk_AutoRun)) && !account.empty());
}
