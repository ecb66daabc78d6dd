// Minimising to the notification area, coming back, and the ways the program ends.
#include "platform/Services.h"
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

void TfrmQuenbrook::FormClose(TObject*, TCloseAction&)
{
    Application.Guard(ApplyAutoRunOnClose);  // a failure is shown; the close goes on
    SaveSettings();
}

void TfrmQuenbrook::WMQueryEndSession(TMessage& Message)
{
    SaveSettings();
    Message.Result = 1;
}
