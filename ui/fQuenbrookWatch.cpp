// The main window's side of the watch: its button, the tray item and tip, and the messages that
// drive it (its own word that changes came, the timer, the clock and power changes, the end of the
// session). What the watch looks at and decides is attrs/MonthWatch's.
#include "attrs/NewFileMonitor.h"
#include "common/uCommon.h"
#include "platform/Services.h"
#include "ui/fQuenbrook.h"
#include "ui/fQuenbrookStore.h"

namespace {

// The month's change, a folder that appeared unreported, a lost word of the watch: none of them
// waits longer than this.
constexpr std::uint32_t kReviewMilliseconds = 60 * 1000;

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

void TfrmQuenbrook::btn_MonitorNewFilesClick(TObject*)
{
    if (btn_MonitorNewFiles.Caption().rfind(u"监视", 0) == 0)
        StartMonitor(false);
    else
        StopMonitor();
}

void TfrmQuenbrook::StartMonitor(bool WaitForFolder)
{
    // 1. This month's folder: the user who asks is told when it is missing.
    if (!WaitForFolder && !Platform().fs->DirectoryExists(ShownAccountMonthDirs(MonthMode::CurMonth).front())) {
        Application.MessageBox(u"该账号下不存在当月文件夹\r无法监视", u"文件夹不存在", 0x30);
        return;
    }
    // 2. The watch, before anything shows it: one that cannot be made leaves the window idle.
    FWatch = std::make_unique<MonthWatch>(cbb_WxIDList.Text(), AccountFileDir(), Handle(), WM_WATCHCHANGES);
    Platform().windows->SetTimer(Handle(), kWatchTimer, kReviewMilliseconds);

    // 3. This month and read-only alone.
    rb_CurMonth.SetChecked(true);
    chk_ReadOnly.SetChecked(true);
    chk_Archive.SetChecked(false);
    chk_Hide.SetChecked(false);
    chk_System.SetChecked(false);

    // 4. The watching state.
    btn_MonitorNewFiles.SetCaption(u"停止监视新文件");
    SetCaption(AppName + u" " + gAppVer + u"    [监视模式]");
    mni_StartStopMonitor.SetEnabled(true);
    CheckArrivals();
}

void TfrmQuenbrook::StopMonitor()
{
    EndWatch();
    btn_MonitorNewFiles.SetCaption(u"监视新接收的文件");
    SetCaption(AppName + u" " + gAppVer);
    mni_StartStopMonitor.SetEnabled(false);
}

// The watch's handle and thread end here; what it still had to report is dropped.
void TfrmQuenbrook::EndWatch()
{
    if (!FWatch)
        return;
    Platform().windows->KillTimer(Handle(), kWatchTimer);
    FWatch.reset();
    ShowWatchState();
}

void TfrmQuenbrook::ReviewWatch()
{
    if (!FWatch)
        return;
    FWatch->Review();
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
            Application.Guard([&] { ClearReadOnlyOfArrival(*path); });
        }
    }
    ShowWatchState();
}

void TfrmQuenbrook::ShowWatchState()
{
    TrayIcon.SetHint(FWatch ? WatchTip(Application.Title, FWatch->Account(), FWatch->Month(), FWatch->Waiting())
                            : String());
}

void TfrmQuenbrook::WMPowerBroadcast(TMessage& Message)
{
    if (Message.WParam == PBT_APMRESUMEAUTOMATIC_ || Message.WParam == PBT_APMRESUMESUSPEND_)
        ReviewWatch();
    DefaultHandler(Message);
}
