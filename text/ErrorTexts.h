#pragma once
// The errors the program words itself, around the system's reason: in the language of its own
// boxes, naming what the user knows (the file, the logon task), never a name from the code. The
// reason is the system's text (FormatMessageW) as the system words it; it follows on a new line.
#include "text/Text.h"

String CannotOpenFileText(const String& path, const String& reason);
String CannotWriteFileText(const String& path, const String& reason);
// The file at the running program's path is no longer the program that runs (renamed away since
// the start, another file put there).
String RunningProgramMovedText(const String& path);
String CannotMakeShortcutText(const String& link, const String& reason);
// The Start menu's folder for every user is missing.
String SystemHasNoFolderText();
String CannotWriteTaskText(const String& task, const String& reason);
String CannotDeleteTaskText(const String& task, const String& reason);
String FolderDialogFailedText(const String& reason);
String CannotWatchFolderText(const String& folder, const String& reason);
// The thread of a long piece of work that could not be made; the reason may be empty.
String WorkerNotMadeText(const String& reason);
// A window of the program that could not be made; the reason may be empty.
String WindowNotMadeText(const String& reason);
// An error of the C++ runtime's own (its text is English and names the code, not the task).
String InternalErrorText(const String& runtimeText);

// Reasons the system has no text for.
String UnnamedSystemErrorText(unsigned long code);
extern const char16_t kTaskSchedulerNotRunningText[];
extern const char16_t kTextTooLongText[];
extern const char16_t kOutOfMemoryText[];
