/*
 * Turns long paths into a form the W file calls accept. Win32Path passes short or already prefixed
 * paths through, and sends the others through WholePath and then PrefixedWholePath.
 */
#include "platform/win32/LongPath.h"

#include <windows.h>

#include "platform/win32/WideText.h"

namespace {

// Folders refuse paths from MAX_PATH less an 8.3 name (12 characters) on.
constexpr std::size_t kLongestPlainPath = MAX_PATH - 12 - 1;

bool HasPrefix(const std::wstring& path, const wchar_t* prefix) { return path.compare(0, 4, prefix) == 0; }

}  // namespace

std::wstring WholePath(const std::wstring& path)
{
    std::wstring whole(path.size() + MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetFullPathNameW(path.c_str(), static_cast<DWORD>(whole.size()), &whole[0], nullptr);
        if (length == 0)
            return std::wstring();
        // On success the length leaves out the terminator, so it is below the buffer size;
        // otherwise the loop asks again with the larger buffer.
        if (length < whole.size()) {
            whole.resize(length);
            return whole;
        }
        whole.resize(length);  // the size needed, terminator included
    }
}

std::wstring PrefixedWholePath(const std::wstring& whole)
{
    // \\server\share\a becomes \\?\UNC\server\share\a, and C:\a becomes \\?\C:\a. A path already
    // prefixed also starts with two backslashes, so callers must sort it out first.
    if (whole.compare(0, 2, L"\\\\") == 0)
        return L"\\\\?\\UNC\\" + whole.substr(2);
    if (whole.size() >= 3 && whole[1] == L':' && whole[2] == L'\\')
        return L"\\\\?\\" + whole;
    return std::wstring();
}

std::wstring Win32Path(const std::wstring& path)
{
    if (path.size() <= kLongestPlainPath || HasPrefix(path, L"\\\\?\\") || HasPrefix(path, L"\\\\.\\"))
        return path;
    const std::wstring prefixed = PrefixedWholePath(WholePath(path));
    return prefixed.empty() ? path : prefixed;  // a form the system's own rules must read
}

std::wstring Win32Path(const String& path) { return Win32Path(W(path)); }
