// Minimising to the notification area, coming back, and the ways the program ends.
#include "platform/Services.h"
#include "settings/Settings.h"
#include "ui/AutoRunAdapter.h"
#include "ui/fQuenbrook.h"

void TfrmQuenbrook::WMSysCommand(TMessage& Message)
{
    if ((Message.WParam & 0xFFF0) == SC_MINIMIZE_) {
        Hide();
        TrayIcon.SetVisible(true);
    }
    DefaultHandler(Message);
}

void TfrmQuenbrook::Restore()
{
    TrayIcon.SetVisible(false);
    Show();
    SetWindowState(TWindowState::wsNormal);
    Platform().windows->SwitchToThisWindow(Handle(), true);
}

void TfrmQuenbrook::TrayIconClick(TObject*)
{
    Restore();
}

void TfrmQuenbrook::mni_ShowMainClick(TObject*)
{
    Restore();
}

void TfrmQuenbrook::mni_StartStopMonitorClick(TObject*)
{
    mni_StartStopMonitor.SetChecked(!mni_StartStopMonitor.Checked());
    btn_MonitorNewFiles.Click();
}

void TfrmQuenbrook::mni_ExitAppClick(TObject*)
{
    Close();
}

// The close's writes: the autorun entry, then the settings file. A write that fails is reported
// once, in the default error box, and stops neither the next write nor the end the user asked for.
// The watch ends with the program.
void TfrmQuenbrook::FormClose(TObject*, TCloseAction&)
{
    if (CloseMayApplyAutoRun(ShownChoices()))
        Application.Guard(ApplyAutoRunOnClose);
    Application.Guard([this] { SaveSettings(); });
    EndWatch();
}

void TfrmQuenbrook::WMQueryEndSession(TMessage& Message)
{
    // An unwritable settings file is reported; the session still ends.
    Application.Guard([this] { SaveSettings(); });
    Message.Result = 1;
}

// The session ends once this returns: the watch is ended first. A session end that was called
// off leaves it running.
void TfrmQuenbrook::WMEndSession(TMessage& Message)
{
    if (Message.WParam)
        EndWatch();
    DefaultHandler(Message);
}
