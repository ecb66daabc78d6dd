#include "platform/win32/Win32Shell.h"

#include <shlobj.h>

#include <algorithm>
#include <iterator>

#include "text/ErrorTexts.h"
#include "text/Exception.h"
#include "platform/win32/ComApartment.h"
#include "platform/win32/DesktopShell.h"
#include "platform/win32/SystemError.h"
#include "platform/win32/Shell32.h"
#include "platform/win32/WideText.h"

namespace {

std::optional<String> SystemFolder(int csidl)
{
    const auto getFolderPath = Shell32::Get().getFolderPath;
    wchar_t path[MAX_PATH];
    if (!getFolderPath || FAILED(getFolderPath(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path)))
        return std::nullopt;
    return S(path);
}

}  // namespace

std::optional<String> Win32Shell::DocumentsFolder()
{
    return SystemFolder(CSIDL_PERSONAL);
}

std::optional<String> Win32Shell::CommonProgramsFolder()
{
    return SystemFolder(CSIDL_COMMON_PROGRAMS);
}

void Win32Shell::MakeShortcut(const String& link, const String& target)
{
    const ComApartment apartment;
    ComPtr<IShellLinkW> shortcut;
    ComPtr<IPersistFile> file;
    HRESULT hr = ::CoCreateInstance(__uuidof(ShellLink), nullptr, CLSCTX_INPROC_SERVER, __uuidof(IShellLinkW),
                                    shortcut.ReceiveVoid());
    if (SUCCEEDED(hr))
        hr = shortcut->SetPath(W(target).c_str());
    if (SUCCEEDED(hr))
        hr = shortcut->SetWorkingDirectory(W(ExtractFileDir(target)).c_str());
    if (SUCCEEDED(hr))
        hr = shortcut->QueryInterface(__uuidof(IPersistFile), file.ReceiveVoid());
    if (SUCCEEDED(hr))
        hr = file->Save(W(link).c_str(), TRUE);
    if (FAILED(hr))
        throw EOleSysError(CannotMakeShortcutText(link, SystemErrorMessage(static_cast<DWORD>(hr))));
}

void Win32Shell::Execute(WindowHandle owner, const String& verb, const String& file)
{
    const std::wstring verbText = W(verb);
    if (ShellExecuteAsDesktopUser(W(file), verbText))
        return;
    // No desktop shell to ask (none running, or no COM on this thread): open it ourselves.
    if (const auto shellExecute = Shell32::Get().shellExecute)
        shellExecute(reinterpret_cast<HWND>(owner), verbText.empty() ? nullptr : verbText.c_str(), W(file).c_str(),
                     nullptr, nullptr, SW_SHOWNORMAL);
}

bool Win32Shell::NotifyIcon(NotifyIconAction action, const NotifyIconData& icon)
{
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof(data);
    data.hWnd = reinterpret_cast<HWND>(icon.window);
    data.uID = icon.id;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = icon.callbackMessage;
    data.hIcon = reinterpret_cast<HICON>(icon.icon);
    const std::wstring tip = W(icon.tip);
    const std::size_t length = std::min(tip.size(), std::size(data.szTip) - 1);
    std::copy_n(tip.begin(), length, data.szTip);
    data.szTip[length] = L'\0';
    if (!icon.notice.empty()) {
        // Cut where the shell would: the last character of each field is its terminator.
        const std::wstring title = W(icon.noticeTitle).substr(0, std::size(data.szInfoTitle) - 1);
        const std::wstring notice = W(icon.notice).substr(0, std::size(data.szInfo) - 1);
        std::copy(title.begin(), title.end(), data.szInfoTitle);
        std::copy(notice.begin(), notice.end(), data.szInfo);
        data.uFlags |= NIF_INFO;
        data.dwInfoFlags = NIIF_WARNING;
    }
    const auto notifyIcon = Shell32::Get().notifyIcon;
    return notifyIcon && notifyIcon(action == NotifyIconAction::Add ? NIM_ADD : NIM_MODIFY, &data) != FALSE;
}
