#include "ui/ErrorReport.h"

#include <new>

#include "text/ErrorTexts.h"
#include "text/Exception.h"
#include "platform/Services.h"

String ApplicationTitle;
static const HWND* gOwner = nullptr;

void SetMessageBoxOwner(const HWND* window) { gOwner = window; }

int ShowMessageBox(const String& text, const String& caption, unsigned flags)
{
    const WindowHandle owner = gOwner ? reinterpret_cast<WindowHandle>(*gOwner) : 0;
    return Platform().dialogs->ShowMessageBox(owner, text, caption, flags);
}

void ShowErrorReport(const String& text)
{
    ShowMessageBox(ErrorBoxText(text), ApplicationTitle, MB_OK | MB_ICONERROR);
}

String ErrorBoxText(const String& text)
{
    String shown = text;
    // A full stop goes after a text that does not end in one (or in a character before it).
    // System texts in Chinese end in their own full stop, exclamation or question mark.
    const auto endsSentence = [](char16_t last) {
        return last <= u'.' || last == u'\u3002' || last == u'\uFF01' || last == u'\uFF1F';
    };
    if (!shown.empty() && !endsSentence(shown.back()))
        shown += u'.';
    return shown;
}

String ErrorReportText(const std::exception& error)
{
    if (auto* known = dynamic_cast<const Exception*>(&error))
        return known->Message();
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return kOutOfMemoryText;
    return InternalErrorText(FromUtf8(error.what()));
}

void HandleException(const std::exception& error)
{
    ShowErrorReport(ErrorReportText(error));
}
