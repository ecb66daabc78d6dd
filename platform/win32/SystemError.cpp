#include "platform/win32/SystemError.h"

#include "text/ErrorTexts.h"
#include "platform/win32/Handles.h"
#include "platform/win32/WideText.h"

String SystemErrorMessage(DWORD code)
{
    UniqueLocalString buffer;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
        0, reinterpret_cast<wchar_t*>(buffer.Receive()), 0, nullptr);
    String text = length ? S(std::wstring(buffer.Get(), length)) : String();
    // Trailing blanks, control characters and full stops go, as the class library trims them.
    while (!text.empty() && (text.back() <= u' ' || text.back() == u'.'))
        text.pop_back();
    if (text.empty())
        text = UnnamedSystemErrorText(code);
    return text;
}

String LastErrorMessage()
{
    const DWORD code = ::GetLastError();
    return code ? SystemErrorMessage(code) : String();
}
