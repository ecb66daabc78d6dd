#include "platform/win32/Win32WindowText.h"

#include <string>

String ReadWindowText(HWND window)
{
    const int length = GetWindowTextLengthW(window);
    if (length <= 0)
        return String();
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    // The length may be an overestimate (DBCS rules), so the copy's count decides.
    const int copied = GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return String(text.begin(), text.end());
}
