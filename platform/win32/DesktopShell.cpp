#include "platform/win32/DesktopShell.h"

#include <windows.h>
#include <shellapi.h>
#include <exdisp.h>
#include <servprov.h>
#include <shldisp.h>
#include <shobjidl.h>

#include <vector>

#include "platform/win32/Handles.h"

namespace {

// The browser service of a top-level window; a service id, not a type, so it is written out.
constexpr GUID kSidTopLevelBrowser = {0x4c96be40, 0x915c, 0x11cf, {0x99, 0xd3, 0x00, 0xaa, 0x00, 0x4a, 0xe8, 0x37}};

// Automation strings, freed together when the call is done.
class AutomationStrings {
public:
    AutomationStrings() = default;
    AutomationStrings(const AutomationStrings&) = delete;
    AutomationStrings& operator=(const AutomationStrings&) = delete;
    ~AutomationStrings()
    {
        for (BSTR text : made_)
            ::SysFreeString(text);
    }

    // Lives as long as this object; null when out of memory.
    BSTR Make(const std::wstring& text)
    {
        BSTR made = ::SysAllocString(text.c_str());
        if (made)
            made_.push_back(made);
        return made;
    }

private:
    std::vector<BSTR> made_;
};

VARIANT TextVariant(BSTR text)
{
    VARIANT value{};
    value.vt = VT_BSTR;
    value.bstrVal = text;
    return value;
}

VARIANT IntVariant(LONG number)
{
    VARIANT value{};
    value.vt = VT_I4;
    value.lVal = number;
    return value;
}

// The shell's automation object of the desktop window: ShellWindows finds the desktop, its
// browser gives the active view, the view's background is a folder view whose Application is the
// shell itself.
bool FindDesktopShellDispatch(ComPtr<IShellDispatch2>& shell)
{
    ComPtr<IShellWindows> windows;
    if (FAILED(::CoCreateInstance(__uuidof(ShellWindows), nullptr, CLSCTX_ALL, __uuidof(IShellWindows), windows.ReceiveVoid())))
        return false;
    VARIANT location{};
    location.vt = VT_I4;
    location.lVal = CSIDL_DESKTOP;
    VARIANT root{};
    root.vt = VT_EMPTY;
    long desktopWindow = 0;
    ComPtr<IDispatch> found;
    if (windows->FindWindowSW(&location, &root, SWC_DESKTOP, &desktopWindow, SWFO_NEEDDISPATCH, found.Receive()) !=
            S_OK ||
        !found)
        return false;
    ComPtr<IServiceProvider> services;
    ComPtr<IShellBrowser> browser;
    ComPtr<IShellView> view;
    ComPtr<IDispatch> background;
    ComPtr<IShellFolderViewDual> folderView;
    ComPtr<IDispatch> application;
    return SUCCEEDED(found->QueryInterface(__uuidof(IServiceProvider), services.ReceiveVoid())) &&
           SUCCEEDED(services->QueryService(kSidTopLevelBrowser, __uuidof(IShellBrowser), browser.ReceiveVoid())) &&
           SUCCEEDED(browser->QueryActiveShellView(view.Receive())) && view &&
           SUCCEEDED(view->GetItemObject(SVGIO_BACKGROUND, __uuidof(IDispatch), background.ReceiveVoid())) &&
           SUCCEEDED(background->QueryInterface(__uuidof(IShellFolderViewDual), folderView.ReceiveVoid())) &&
           SUCCEEDED(folderView->get_Application(application.Receive())) && application &&
           SUCCEEDED(application->QueryInterface(__uuidof(IShellDispatch2), shell.ReceiveVoid())) && shell;
}

}  // namespace

bool ShellExecuteAsDesktopUser(const std::wstring& file, const std::wstring& verb)
{
    AutomationStrings strings;
    ComPtr<IShellDispatch2> shell;
    if (!FindDesktopShellDispatch(shell))
        return false;
    const BSTR fileText = strings.Make(file);
    const BSTR none = strings.Make(std::wstring());
    const BSTR verbText = strings.Make(verb);
    if (!fileText || !none || !verbText)
        return false;
    return SUCCEEDED(shell->ShellExecute(fileText, TextVariant(none), TextVariant(none), TextVariant(verbText),
                                         IntVariant(SW_SHOWNORMAL)));
}
