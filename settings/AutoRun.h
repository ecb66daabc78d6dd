#pragma once
#include "platform/Text.h"

extern const String kRunKey;
extern const String kRunValueName;

// The Run value's command line for an account: the quoted executable path, a blank and the
// argument, quoted only when the account would otherwise not come back whole.
String AutoRunCommandLine(const String& exePath, const String& account);
// Writes the Run value for the account, or deletes it.
void SetAutoRun(const String& account, bool enable);
// Start-up step 9: "/AutoRun:" + account as the first argument.
void HandleAutoRunArgument();
// The close-time decision: the value for the chosen account when the box is checked, else none.
void ApplyAutoRunOnClose();
