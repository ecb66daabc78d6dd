// The system's active ANSI code page, converted by Windows itself.
#include <windows.h>

#include <climits>

#include "text/AnsiCodePage.h"
#include "text/ErrorTexts.h"
#include "text/Exception.h"
#include "platform/win32/WideText.h"

namespace {

int CheckedLength(std::size_t size)
{
    if (size > static_cast<std::size_t>(INT_MAX))
        throw EEncodingError(kTextTooLongText);
    return static_cast<int>(size);
}

}  // namespace

String AnsiCodePageToText(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return {};
    const char* bytes = reinterpret_cast<const char*>(data);
    const int length = CheckedLength(size);
    // Flags 0: malformed bytes become the default character instead of failing the call.
    const int units = MultiByteToWideChar(CP_ACP, 0, bytes, length, nullptr, 0);
    if (units <= 0)
        return {};
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes, length, wide.data(), units);
    return S(wide);
}

Bytes TextToAnsiCodePage(const String& text)
{
    if (text.empty())
        return {};
    const std::wstring wide = W(text);
    const int length = CheckedLength(wide.size());
    // Characters the code page lacks become its default character ('?').
    const int size = WideCharToMultiByte(CP_ACP, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return {};
    Bytes data(static_cast<std::size_t>(size));
    WideCharToMultiByte(CP_ACP, 0, wide.data(), length, reinterpret_cast<char*>(data.data()), size, nullptr, nullptr);
    return data;
}
