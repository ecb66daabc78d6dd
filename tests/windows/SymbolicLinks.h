#pragma once
// Symbolic links made as a user or another program would make them, on Windows and under Wine.
#include <windows.h>

#include <string>

#include "text/Text.h"
#include "platform/win32/Handles.h"
#include "platform/win32/WideText.h"
#include "tests/windows/Wine.h"

// The host's name for a Windows path under Wine; a relative path only has its separators turned.
inline std::string HostPath(const String& path)
{
    const bool relative = path.find(u':') == String::npos && path.rfind(u"\\", 0) != 0;
    if (relative) {
        std::string unix = ToUtf8(path);
        for (char& c : unix)
            c = c == '\\' ? '/' : c;
        return unix;
    }
    const auto unixName = WineExport<char*(CDECL*)(LPCWSTR)>("wine_get_unix_file_name");
    char* name = unixName ? unixName(W(path).c_str()) : nullptr;
    const std::string text = name ? name : "";
    ::HeapFree(::GetProcessHeap(), 0, name);
    return text;
}

// Runs a host command under Wine and waits until `done` says its work is there (Wine cannot wait
// for a host process). Empty when done, else why not.
template <typename Done>
std::string RunOnHost(const std::string& command, Done done)
{
    std::wstring line = W(FromUtf8(command));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    if (!::CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child))
        return command + ": CreateProcessW failed with " + std::to_string(::GetLastError());
    const UniqueKernelHandle process(child.hProcess);
    ::CloseHandle(child.hThread);
    ::WaitForSingleObject(process.Get(), 30000);
    for (int look = 0; look < 100; ++look) {
        if (done())
            return "";
        ::Sleep(50);
    }
    return command + ": not done";
}

// A symbolic link as a user or another program would make it: on Windows with the system call,
// under Wine (whose CreateSymbolicLinkW makes nothing) with the host's own ln. Empty when made,
// else why not. A relative target is taken relative to the link's folder.
inline std::string MakeSymbolicLink(const String& link, const String& target, bool folder = false)
{
    if (!RunningOnWine()) {
        const DWORD kind = folder ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0;
        const bool made = ::CreateSymbolicLinkW(W(link).c_str(), W(target).c_str(), kind | 0x2 /* unprivileged */) ||
                          ::CreateSymbolicLinkW(W(link).c_str(), W(target).c_str(), kind);
        return made ? "" : "CreateSymbolicLinkW failed with " + std::to_string(::GetLastError());
    }
    return RunOnHost("/bin/ln -s \"" + HostPath(target) + "\" \"" + HostPath(link) + "\"",
                     [&] { return ::GetFileAttributesW(W(link).c_str()) != INVALID_FILE_ATTRIBUTES; });
}

// Removes the link itself, never what it leads to.
inline std::string RemoveSymbolicLink(const String& link)
{
    if (!RunningOnWine())
        return ::RemoveDirectoryW(W(link).c_str()) || ::DeleteFileW(W(link).c_str()) ? "" : "not removed";
    return RunOnHost("/bin/rm -f \"" + HostPath(link) + "\"",
                     [&] { return ::GetFileAttributesW(W(link).c_str()) == INVALID_FILE_ATTRIBUTES; });
}

// Whether the path names a symbolic link itself, as the host or the system sees it.
inline bool IsSymbolicLink(const String& path)
{
    if (!RunningOnWine()) {
        const DWORD word = ::GetFileAttributesW(W(path).c_str());
        return word != INVALID_FILE_ATTRIBUTES && (word & FILE_ATTRIBUTE_REPARSE_POINT);
    }
    // Wine follows the link for every Win32 call; the final path shows whether there was one.
    const UniqueFileHandle file(::CreateFileW(W(path).c_str(), FILE_READ_ATTRIBUTES,
                                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    wchar_t final[1024];
    const DWORD length = file ? ::GetFinalPathNameByHandleW(file.Get(), final, 1024, 0) : 0;
    const std::wstring resolved(final, length);
    return length > 0 && resolved != L"\\\\?\\" + W(path);
}

