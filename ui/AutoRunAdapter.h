#pragma once
// Boot autorun as the main window sees it: the controls read at the moment each step runs.

// Start-up step 9: "/AutoRun:" + account as the first argument selects the account, checks
// chk_AutoRun, starts the monitor and asks for the window to go to the notification area.
void HandleAutoRunArgument();
// The close-time decision: the task for the chosen account when chk_AutoRun is checked, else none.
void ApplyAutoRunOnClose();
