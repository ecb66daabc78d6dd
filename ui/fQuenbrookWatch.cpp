// The main window's side of the watch: its button, the tray item and tip, and the messages that
// concern it (the thread's news, the clock and power changes, a drive come, the end of the
// session). What the watch looks at and decides is attrs/MonthWatch's, on the watch's own thread.
#include "attrs/RefusedArrivals.h"
#include "common/uCommon.h"
#include "platform/Services.h"
#include "platform/win32/Win32WindowText.h"
#include "ui/ErrorReport.h"
#include "ui/fQuenbrook.h"

void TfrmQuenbrook::btn_MonitorNewFilesClick()
{
    if (ReadWindowText(Item(btn_MonitorNewFiles)).rfind(u"监视", 0) == 0)
        StartMonitor(false);
    else
        StopMonitor();
}

void TfrmQuenbrook::StartMonitor(bool WaitForFolder)
{
    // 1. This month's folder: the user who asks is told when it is missing.
    const std::vector<String> thisMonth = MonthFolders(MonthMode::CurMonth);
    if (!WaitForFolder && (thisMonth.empty() || !Platform().fs->DirectoryExists(thisMonth.front()))) {
        ShowMessageBox(u"该账号下不存在当月文件夹\r无法监视", u"文件夹不存在", MB_ICONWARNING);
        return;
    }
    // 2. The watch, before anything shows it: one that cannot be made leaves the window idle.
    FWatch = std::make_unique<WatchWorker>(std::make_unique<MonthWatch>(AccountName(), AccountFileDir(), FWatchSince),
                                           hwnd_);

    // 3. This month and read-only alone.
    CheckMonthMode(rb_CurMonth);
    SetChecked(Item(chk_ReadOnly), true);
    SetChecked(Item(chk_Archive), false);
    SetChecked(Item(chk_Hide), false);
    SetChecked(Item(chk_System), false);

    // 4. The watching state.
    SetControlText(Item(btn_MonitorNewFiles), u"停止监视新文件");
    SetControlText(hwnd_, AppName + u" " + gAppVer + u"    [监视模式]");
    EnableMenuItem(pm_Tray.Get(), mni_StartStopMonitor, MF_BYCOMMAND | MF_ENABLED);
    ShowWatchState();
}

void TfrmQuenbrook::StopMonitor()
{
    EndWatch();
    SetControlText(Item(btn_MonitorNewFiles), u"监视新接收的文件");
    SetControlText(hwnd_, AppName + u" " + gAppVer);
    EnableMenuItem(pm_Tray.Get(), mni_StartStopMonitor, MF_BYCOMMAND | MF_GRAYED);
}

// The watch's handles and thread end here; what it still had to report is dropped. The thread sees
// the stop before its next file, and any wait of its own ends with it.
void TfrmQuenbrook::EndWatch()
{
    if (!FWatch)
        return;
    FWatch.reset();
    ShowWatchState();
}

void TfrmQuenbrook::ReviewWatch()
{
    if (FWatch)
        FWatch->Review();
}

// The watch's thread has news: its errors, each in the default error box, a notice of files it
// could not change, and what it watches. A box's own loop brings the next news while the box is
// up: its errors wait for the box to close, and are shown by the loop below.
void TfrmQuenbrook::WatchNews()
{
    if (!FWatch || FShowingWatchErrors)
        return;
    FShowingWatchErrors = true;
    for (std::vector<String> errors; FWatch && !(errors = FWatch->TakeErrors()).empty();)
        for (const String& error : errors)
            ShowErrorReport(error);
    FShowingWatchErrors = false;
    if (!FWatch)
        return;  // a box's own loop may have seen the watch stopped
    for (const WatchNotice& notice : FWatch->TakeNotices())
        TrayIcon.Notify(ApplicationTitle, RefusedArrivalsText(notice.paths, notice.reason));
    ShowWatchState();
}

void TfrmQuenbrook::ShowWatchState()
{
    if (!FWatch) {
        TrayIcon.SetTip(ApplicationTitle);
        return;
    }
    const WatchState state = FWatch->State();
    TrayIcon.SetTip(WatchTip(ApplicationTitle, state.account, state.Month(), state.waiting, state.refused));
}

// The session ends once this returns: the watch is ended first. A session end that was called
// off leaves it running.
void TfrmQuenbrook::WMEndSession(bool ending)
{
    if (ending)
        EndWatch();
}
