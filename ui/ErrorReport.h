#pragma once
// The default error report: an error that leaves a handler is shown in a box with the program's
// title and the error icon, and the handler's caller goes on.
#include <windows.h>

#include <exception>
#include <utility>

#include "text/Text.h"

// The program's title: the executable's name without its extension.
extern String ApplicationTitle;

// A message box owned by the main window: the handle at *window, while one is set.
void SetMessageBoxOwner(const HWND* window);
int ShowMessageBox(const String& text, const String& caption, unsigned flags);
void ShowErrorReport(const String& text);
// The default error box's text: a full stop after a text that does not end a sentence.
String ErrorBoxText(const String& text);
// What the box says of an error; an error raised on another thread is reported with it later.
String ErrorReportText(const std::exception& error);
void HandleException(const std::exception& error);

// Runs one handler to its end; an error that leaves it is reported. Nothing may unwind through
// the system's frames that call a window procedure.
template <class Handler>
void Guard(Handler&& handler) noexcept
{
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception& error) {
        HandleException(error);
    }
}
