#pragma once
// 开机自启动 for a program run from a folder others could change (Downloads, the Desktop): the
// running program installed into "%ProgramFiles%\Quenbrook", which only administrators may change,
// with the user's choices, its logon task and a Start-menu shortcut for every user.
#include "settings/Settings.h"

// "%ProgramFiles%\Quenbrook", the real program-files folder as the system names it.
String InstallFolder();
// The question at the tick: why, the folder the program runs from, where it would go.
String InstallQuestionText(const String& exeFolder, const String& installFolder);
// What was done, and that Quenbrook is opened from the Start menu from now on.
String InstalledText(const String& installFolder, const String& account);

// Installs the running program (its image as it runs, checked byte for byte in the copy) as
// INSTALLFOLDER\Quenbrook.exe, replacing an earlier copy; checks the copy with the rule of
// AutoRunExe (EAutoRunRefused when others could still replace it: nothing further is done); then
// the Start-menu shortcut, the logon task for ACCOUNT and the copy's settings file with CHOICES
// (the task goes again when they cannot be written). A step that fails raises its error, naming
// what and why; an earlier copy that cannot be replaced is left as it was.
void InstallForAutoRun(const String& installFolder, const String& account, const SettingsChoices& choices);
