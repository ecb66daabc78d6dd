#include "platform/win32/Win32Shell.h"

#include <shellapi.h>

#include <algorithm>
#include <iterator>

#include "platform/win32/DesktopShell.h"
#include "platform/win32/SystemLibrary.h"
#include "platform/win32/WideText.h"

namespace {
// These three were exported by ordinal only on the older systems the program still runs on.
const char* const kOrdinalSHILCreateFromPath = MAKEINTRESOURCEA(28);
const char* const kOrdinalSHChangeNotifyRegister = MAKEINTRESOURCEA(2);
const char* const kOrdinalSHChangeNotifyDeregister = MAKEINTRESOURCEA(4);

const int kAllSources = 0xFF;            // interrupt and shell level, old-style delivery
const LONG kAllEvents = LONG(0xFFFFFFFF);
}  // namespace

Win32Shell::Win32Shell() : shell32_(LoadSystemLibrary(L"shell32.dll"))
{
    const HMODULE shell32 = shell32_ ? shell32_.Get() : ::GetModuleHandleW(L"shell32.dll");
    createFromPath_ = ProcAddress<ILCreateFromPathFn>(shell32, kOrdinalSHILCreateFromPath);
    register_ = ProcAddress<RegisterFn>(shell32, kOrdinalSHChangeNotifyRegister);
    deregister_ = ProcAddress<DeregisterFn>(shell32, kOrdinalSHChangeNotifyDeregister);
}

std::optional<String> Win32Shell::DocumentsFolder()
{
    wchar_t path[MAX_PATH];
    if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, path)))
        return std::nullopt;
    return S(path);
}

void Win32Shell::Execute(WindowHandle owner, const String& verb, const String& file)
{
    const std::wstring verbText = W(verb);
    if (ShellExecuteAsDesktopUser(W(file), verbText))
        return;
    // No desktop shell to ask (none running, or no COM on this thread): open it ourselves.
    ::ShellExecuteW(reinterpret_cast<HWND>(owner), verbText.empty() ? nullptr : verbText.c_str(), W(file).c_str(),
                    nullptr, nullptr, SW_SHOWNORMAL);
}

std::uintptr_t Win32Shell::RegisterChangeNotify(WindowHandle window, std::uint32_t message, const String& folder)
{
    if (!createFromPath_ || !register_)
        return 0;
    // The shell keeps a copy of each entry's item list (its change server may live in another
    // process), so ours goes as soon as the registration is made.
    UniquePidl pidl;
    createFromPath_(W(folder).c_str(), pidl.Receive(), nullptr);
    SHChangeNotifyEntry entry;
    entry.pidl = pidl.Get();
    entry.fRecursive = FALSE;
    return register_(reinterpret_cast<HWND>(window), kAllSources, kAllEvents, message, 1, &entry);
}

void Win32Shell::DeregisterChangeNotify(std::uintptr_t id)
{
    if (deregister_)
        deregister_(static_cast<ULONG>(id));
}

String Win32Shell::PathOfNotifiedItem(std::uintptr_t wParam)
{
    if (wParam == 0)
        return String();
    // wParam points at two item lists: the item that changed and, for renames, its new name.
    const auto* items = reinterpret_cast<const PCIDLIST_ABSOLUTE*>(wParam);
    if (!items[0])
        return String();
    wchar_t path[MAX_PATH + 1] = {};  // 261 units, as the shell's own callers size it
    if (!::SHGetPathFromIDListW(items[0], path))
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
    return ::Shell_NotifyIconW(action == NotifyIconAction::Add ? NIM_ADD : NIM_MODIFY, &data) != FALSE;
}
