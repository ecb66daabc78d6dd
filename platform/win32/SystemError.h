#pragma once
// The system's own sentence for an error code, as file errors quote it after the file name.
#include <windows.h>

#include "text/Text.h"

// FormatMessageW's text without its closing full stop and line break, so that it can stand
// at the end of a longer message.
String SystemErrorMessage(DWORD code);

// The same for GetLastError(); empty when the failed call set no error code.
String LastErrorMessage();
