#pragma once
// Boot autorun: a logon task of the Task Scheduler that starts the program with "/AutoRun:" and
// the account. Windows starts no program that asks for elevation from the Run keys, so the Run
// value of earlier versions is only ever deleted.
#include <optional>
#include <vector>

#include "text/Text.h"

extern const String kAutoRunTaskName;
extern const String kRunKey;
extern const String kRunValueName;

// "/AutoRun:" + account as one argument of a command line: quoted when the account would otherwise
// not come back whole, plain for a plain account.
String AutoRunArgument(const String& account);
// The task for the account when enabled, else no task; the old Run value goes in both cases. A
// failure to write or delete the task raises an error naming it. An exe that others than the
// administrators could replace gets no task (one already there is deleted) and raises
// EAutoRunRefused, which says why and where the exe belongs.
void SetAutoRun(const String& account, bool enable);
// The same for the program at another path (a copy of it installed elsewhere).
void SetAutoRunFor(const String& exePath, const String& account, bool enable);
// Start-up step 9: the account that the arguments (0: the program) name, when argument 1 is the
// autorun argument.
std::optional<String> AutoRunAccount(const std::vector<String>& arguments);
