#pragma once
// The program runs elevated; what it opens for the user (a web page, a folder) must not inherit
// that. The desktop's own shell, which runs as the user, opens it instead.
#include <string>

// Asks the desktop shell to open the file with the verb (empty: the default action), shown
// normally. False when there is no desktop shell to ask; COM must be initialised on this thread.
bool ShellExecuteAsDesktopUser(const std::wstring& file, const std::wstring& verb);
