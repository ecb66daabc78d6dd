#include "platform/win32/Win32Dialogs.h"

#include <shobjidl.h>

#include "platform/Exception.h"
#include "platform/win32/Handles.h"
#include "platform/win32/SystemError.h"
#include "platform/win32/WideText.h"

namespace {

// The common item dialog needs COM on this thread. A thread that already chose another
// apartment keeps it; the dialog works there too.
class ComApartment {
public:
    ComApartment() : initialized_(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {}
    ~ComApartment()
    {
        if (initialized_)
            ::CoUninitialize();
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool initialized_;
};

void Check(HRESULT hr)
{
    if (FAILED(hr))
        throw Exception(u"The folder dialog failed. " + SystemErrorMessage(static_cast<DWORD>(hr)));
}

}  // namespace

int Win32Dialogs::ShowMessageBox(WindowHandle owner, const String& text, const String& caption, std::uint32_t flags)
{
    return ::MessageBoxW(reinterpret_cast<HWND>(owner), W(text).c_str(), W(caption).c_str(), flags);
}

std::optional<String> Win32Dialogs::PickFolder(WindowHandle owner, const String& title)
{
    const ComApartment apartment;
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
    UniqueCoTaskString path;
    Check(item->GetDisplayName(SIGDN_FILESYSPATH, path.Receive()));
    return S(path.Get());
}
