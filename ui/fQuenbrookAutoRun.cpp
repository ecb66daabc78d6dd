// 开机自启动: the logon task follows the box at once, when the user ticks or clears it or picks
// another account while it is ticked; a close or the session's end only saves the settings. A
// task left for an exe others could replace goes at start-up.
#include <utility>

#include "common/uCommon.h"
#include "platform/Services.h"
#include "settings/AutoRun.h"
#include "settings/AutoRunExe.h"
#include "settings/AutoRunInstall.h"
#include "ui/ErrorReport.h"
#include "ui/fQuenbrook.h"

// The box as the program sets it, kept as the choice the settings save: it shows what the task is.
void TfrmQuenbrook::SetAutoRunBox(bool checked)
{
    SetChecked(Item(chk_AutoRun), checked);
    FUsersChoices.Changed(kAutoRunKey, ShownChoices());
}

// The task for the account shown when 开机自启动 is ticked and an account is chosen, else none. A
// task that cannot be written or removed is reported; a click on the box is then undone, and
// after another account the task stays for the one before.
void TfrmQuenbrook::ApplyAutoRun(bool boxClicked)
{
    const String account = AccountName();
    const bool ticked = IsChecked(Item(chk_AutoRun));
    const bool wanted = ticked && !account.empty();
    if (wanted && ExeReplaceableByOthers(Platform().process->ExePath())) {
        OfferInstall();
        return;
    }
    try {
        SetAutoRun(account, wanted);
    } catch (...) {
        if (boxClicked)
            SetAutoRunBox(!ticked);
        throw;
    }
    tooltip_->Set(Item(chk_AutoRun), kAutoRunHint);
}

// 开机自启动 wanted for an exe others could replace: one question. Yes installs the running program
// where only administrators may change it, with its task; No, or an install that fails, leaves
// the box clear and nothing else changed. The program that runs goes on as it is.
void TfrmQuenbrook::OfferInstall()
{
    const String folder = InstallFolder();
    const String question = InstallQuestionText(ExtractFileDir(Platform().process->ExePath()), folder);
    if (ShowMessageBox(question, ApplicationTitle, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        SetAutoRunBox(false);
        return;
    }
    SettingsChoices choices = ShownChoices();
    choices.AutoRun = true;
    try {
        InstallForAutoRun(folder, AccountName(), choices);
    } catch (...) {
        SetAutoRunBox(false);
        throw;
    }
    SetAutoRunBox(true);
    tooltip_->Set(Item(chk_AutoRun), kAutoRunHint);
    ShowMessageBox(InstalledText(folder, AccountName()), ApplicationTitle, MB_ICONINFORMATION);
}

// Start-up, after the settings: a task that an earlier version left for an exe others could replace
// is removed, 开机自启动 shows it gone, and its hint (at logon, a notice by the notification-area
// icon too) says why; a plain start then asks once whether to install, as the tick does. A task
// that runs another copy of the program (one installed from here) is that copy's and stays.
void TfrmQuenbrook::DropReplaceableExesTask()
{
    const String exe = Platform().process->ExePath();
    const auto logonAccount = AutoRunAccount(Platform().process->Arguments());
    const bool logonStart = logonAccount && !logonAccount->empty();
    if ((!logonStart && !IsChecked(Item(chk_AutoRun))) || !ExeReplaceableByOthers(exe))
        return;
    if (!logonStart) {
        const std::optional<String> runs = Platform().tasks->TaskCommand(kAutoRunTaskName);
        if (runs && !runs->empty() && !SameText(*runs, exe))
            return;
    }
    FAutoRunDropped = true;
    SetAutoRunBox(false);
    const String why = AutoRunDroppedText(ExtractFileDir(exe));
    tooltip_->Set(Item(chk_AutoRun), why);
    if (logonStart)
        TrayIcon.Notify(ApplicationTitle, why);
    else {
        FInstallToAsk = true;
        PostMessageW(hwnd_, WM_OFFERINSTALL, 0, 0);  // once the window shows
    }
    SetAutoRun(String(), false);
}

// The question a plain start that removed the task asks, once; without an account there is no
// task to ask about.
void TfrmQuenbrook::AskInstallAtStart()
{
    if (!std::exchange(FInstallToAsk, false) || AccountName().empty())
        return;
    OfferInstall();
}
