#include "platform/win32/Win32Dialogs.h"

#include <shobjidl.h>

#include "text/ErrorTexts.h"
#include "text/Exception.h"
#include "platform/win32/ComApartment.h"
#include "platform/win32/Handles.h"
#include "platform/win32/SystemError.h"
#include "platform/win32/WideText.h"

namespace {

void Check(HRESULT hr)
{
    if (FAILED(hr))
        throw Exception(FolderDialogFailedText(SystemErrorMessage(static_cast<DWORD>(hr))));
}

}  // namespace

int Win32Dialogs::ShowMessageBox(WindowHandle owner, const String& text, const String& caption, std::uint32_t flags)
{
    return ::MessageBoxW(reinterpret_cast<HWND>(owner), W(text).c_str(), W(caption).c_str(), flags);
}

std::optional<String> Win32Dialogs::PickFolder(WindowHandle owner, const String& title)
{
    ComPtr<IFileOpenDialog> dialog;
    // __uuidof takes the identifiers from the headers; libuuid would bring in every GUID it holds.
    Check(::CoCreateInstance(__uuidof(FileOpenDialog), nullptr, CLSCTX_INPROC_SERVER, __uuidof(IFileOpenDialog),
                             dialog.ReceiveVoid()));
    // Exactly "pick folders": none of the dialog's default options stay.
    Check(dialog->SetOptions(FOS_PICKFOLDERS));
    Check(dialog->SetTitle(W(title).c_str()));
    const HRESULT shown = dialog->Show(reinterpret_cast<HWND>(owner));
    if (shown == HRESULT_FROM_WIN32(ERROR_CANCELLED))
        return std::nullopt;
    Check(shown);
    ComPtr<IShellItem> item;
    Check(dialog->GetResult(item.Receive()));
    return FileSystemPathOf(*item.Get());
}

String FileSystemPathOf(IShellItem& item)
{
    UniqueCoTaskString path;
    if (FAILED(item.GetDisplayName(SIGDN_FILESYSPATH, path.Receive())) || !path.Get())
        return String();
    return S(path.Get());
}
