#include "platform/win32/Win32Shell.h"

#include <algorithm>
#include <iterator>

#include "platform/win32/DesktopShell.h"
#include "platform/win32/Shell32.h"
#include "platform/win32/WideText.h"

namespace {
const int kAllSources = 0xFF;            // interrupt and shell level, old-style delivery
const LONG kAllEvents = LONG(0xFFFFFFFF);
}  // namespace

std::optional<String> Win32Shell::DocumentsFolder()
{
    const auto getFolderPath = Shell32::Get().getFolderPath;
    wchar_t path[MAX_PATH];
    if (!getFolderPath || FAILED(getFolderPath(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, path)))
        return std::nullopt;
    return S(path);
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

std::uintptr_t Win32Shell::RegisterChangeNotify(WindowHandle window, std::uint32_t message, const String& folder)
{
    const Shell32& shell32 = Shell32::Get();
    if (!shell32.createFromPath || !shell32.changeNotifyRegister)
        return 0;
    // The shell keeps a copy of each entry's item list (its change server may live in another
    // process), so ours goes as soon as the registration is made.
    UniquePidl pidl;
    shell32.createFromPath(W(folder).c_str(), pidl.Receive(), nullptr);
    SHChangeNotifyEntry entry;
    entry.pidl = pidl.Get();
    entry.fRecursive = FALSE;
    return shell32.changeNotifyRegister(reinterpret_cast<HWND>(window), kAllSources, kAllEvents, message, 1, &entry);
}

void Win32Shell::DeregisterChangeNotify(std::uintptr_t id)
{
    if (const auto deregister = Shell32::Get().changeNotifyDeregister)
        deregister(static_cast<ULONG>(id));
}

String Win32Shell::PathOfNotifiedItem(std::uintptr_t wParam)
{
    if (wParam == 0)
        return String();
    // wParam points at two item lists: the item that changed and, for renames, its new name.
    const auto* items = reinterpret_cast<const PCIDLIST_ABSOLUTE*>(wParam);
    if (!items[0])
        return String();
    const auto pathFromIdList = Shell32::Get().pathFromIdList;
    wchar_t path[MAX_PATH + 1] = {};  // 261 units, as the shell's own callers size it
    if (!pathFromIdList || !pathFromIdList(items[0], path))
        return String();
    return S(path);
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
    const auto notifyIcon = Shell32::Get().notifyIcon;
    return notifyIcon && notifyIcon(action == NotifyIconAction::Add ? NIM_ADD : NIM_MODIFY, &data) != FALSE;
}
