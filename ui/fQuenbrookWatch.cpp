// The main window's side of the watch: its button, the tray item and tip, and the messages that
// drive it (its own word that changes came, the timer, the clock and power changes, the end of the
// session). What the watch looks at and decides is attrs/MonthWatch's.
#include "attrs/NewFileMonitor.h"
#include "common/uCommon.h"
#include "platform/Services.h"
#include "platform/win32/Win32WindowText.h"
#include "ui/ErrorReport.h"
#include "ui/fQuenbrook.h"

namespace {

// The month's change, a folder that appeared unreported, a lost word of the watch: none of them
// waits longer than this.
constexpr UINT kReviewMilliseconds = 60 * 1000;

// Set while it lives, whichever way the scope is left.
class Raised {
public:
    explicit Raised(bool& flag) : flag_(flag) { flag_ = true; }
    ~Raised() { flag_ = false; }
    Raised(const Raised&) = delete;
    Raised& operator=(const Raised&) = delete;

private:
    bool& flag_;
};

}  // namespace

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
    const std::vector<String> thisMonth = GetYearMonthDirs(MonthMode::CurMonth);
    if (!WaitForFolder && (thisMonth.empty() || !Platform().fs->DirectoryExists(thisMonth.front()))) {
        ShowMessageBox(u"该账号下不存在当月文件夹\r无法监视", u"文件夹不存在", MB_ICONWARNING);
        return;
    }
    // 2. The watch, before anything shows it: one that cannot be made leaves the window idle.
    FWatch = std::make_unique<MonthWatch>(AccountName(), AccountFileDir(), reinterpret_cast<WindowHandle>(hwnd_),
                                          WM_WATCHCHANGES, FWatchSince);
    SetTimer(hwnd_, kWatchTimer, kReviewMilliseconds, nullptr);

    // 3. This month and read-only alone.
    CheckMonthMode(rb_CurMonth);
    SetChecked(Item(chk_ReadOnly), true);
    SetChecked(Item(chk_Archive), false);
    SetChecked(Item(chk_Hide), false);
    SetChecked(Item(chk_System), false);

    // 4. The watching state.
    SetControlText(Item(btn_MonitorNewFiles), u"停止监视新文件");
    SetCaption(AppName + u" " + gAppVer + u"    [监视模式]");
    EnableMenuItem(pm_Tray.Get(), mni_StartStopMonitor, MF_BYCOMMAND | MF_ENABLED);
    CheckArrivals();
}

void TfrmQuenbrook::StopMonitor()
{
    EndWatch();
    SetControlText(Item(btn_MonitorNewFiles), u"监视新接收的文件");
    SetCaption(AppName + u" " + gAppVer);
    EnableMenuItem(pm_Tray.Get(), mni_StartStopMonitor, MF_BYCOMMAND | MF_GRAYED);
}

// The watch's handle and thread end here; what it still had to report is dropped.
void TfrmQuenbrook::EndWatch()
{
    if (!FWatch)
        return;
    KillTimer(hwnd_, kWatchTimer);
    FWatch.reset();
    ShowWatchState();
}

void TfrmQuenbrook::ReviewWatch()
{
    if (!FWatch)
        return;
    Guard([this] { FWatch->Review(); });
    CheckArrivals();
}

// Each arrived file in turn, each under its own error report, so that a file that vanished stops
// no other. An error box opens a message loop of its own, where the watch's next word may come:
// the look already under way goes on after the box.
void TfrmQuenbrook::CheckArrivals()
{
    if (FCheckingArrivals)
        return;
    {
        const Raised checking(FCheckingArrivals);
        while (FWatch) {
            const std::optional<String> path = FWatch->NextArrival();
            if (!path)
                break;
            Guard([&] { ClearReadOnlyOfArrival(*path); });
        }
    }
    ShowWatchState();
}

void TfrmQuenbrook::ShowWatchState()
{
    TrayIcon.SetTip(FWatch ? WatchTip(ApplicationTitle, FWatch->Account(), FWatch->Month(), FWatch->Waiting())
                           : ApplicationTitle);
}

// The session ends once this returns: the watch is ended first. A session end that was called
// off leaves it running.
void TfrmQuenbrook::WMEndSession(bool ending)
{
    if (ending)
        EndWatch();
}
