#include "platform/win32/DesktopShell.h"

#include <windows.h>
#include <shellapi.h>
#include <exdisp.h>
#include <servprov.h>
#include <shldisp.h>
#include <shobjidl.h>

#include <vector>

#include "platform/win32/ComIds.h"
#include "platform/win32/Handles.h"
#include "platform/win32/SystemLibrary.h"

namespace {

constexpr GUID kClsidShellWindows = MakeGuid("9ba05972-f6a8-11cf-a442-00a0c90a8f39");
constexpr GUID kIidShellWindows = MakeGuid("85cb6900-4d95-11cf-960c-0080c7f4ee85");
constexpr GUID kIidServiceProvider = MakeGuid("6d5140c1-7436-11ce-8034-00aa006009fa");
constexpr GUID kSidTopLevelBrowser = MakeGuid("4c96be40-915c-11cf-99d3-00aa004ae837");
constexpr GUID kIidShellBrowser = MakeGuid("000214e2-0000-0000-c000-000000000046");
constexpr GUID kIidDispatch = MakeGuid("00020400-0000-0000-c000-000000000046");
constexpr GUID kIidShellFolderViewDual = MakeGuid("e7a1af80-4d96-11cf-960c-0080c7f4ee85");
constexpr GUID kIidShellDispatch2 = MakeGuid("a4c6892c-3ba9-11d2-9dea-00c04fb16162");

// Automation strings come from oleaut32, which nothing else of the program needs.
class AutomationStrings {
public:
    AutomationStrings() : module_(LoadSystemLibrary(L"oleaut32.dll"))
    {
        alloc_ = ProcAddress<AllocFn>(module_.Get(), "SysAllocString");
        free_ = ProcAddress<FreeFn>(module_.Get(), "SysFreeString");
    }
    AutomationStrings(const AutomationStrings&) = delete;
    AutomationStrings& operator=(const AutomationStrings&) = delete;
    ~AutomationStrings()
    {
        for (BSTR text : made_)
            free_(text);
    }

    bool Usable() const { return alloc_ && free_; }
    // Lives as long as this object; null when out of memory.
    BSTR Make(const std::wstring& text)
    {
        BSTR made = alloc_(text.c_str());
        if (made)
            made_.push_back(made);
        return made;
    }

private:
    using AllocFn = BSTR(WINAPI*)(const OLECHAR*);
    using FreeFn = void(WINAPI*)(BSTR);
    UniqueModule module_;
    AllocFn alloc_ = nullptr;
    FreeFn free_ = nullptr;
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
    if (FAILED(::CoCreateInstance(kClsidShellWindows, nullptr, CLSCTX_ALL, kIidShellWindows, windows.ReceiveVoid())))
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
    return SUCCEEDED(found->QueryInterface(kIidServiceProvider, services.ReceiveVoid())) &&
           SUCCEEDED(services->QueryService(kSidTopLevelBrowser, kIidShellBrowser, browser.ReceiveVoid())) &&
           SUCCEEDED(browser->QueryActiveShellView(view.Receive())) && view &&
           SUCCEEDED(view->GetItemObject(SVGIO_BACKGROUND, kIidDispatch, background.ReceiveVoid())) &&
           SUCCEEDED(background->QueryInterface(kIidShellFolderViewDual, folderView.ReceiveVoid())) &&
           SUCCEEDED(folderView->get_Application(application.Receive())) && application &&
           SUCCEEDED(application->QueryInterface(kIidShellDispatch2, shell.ReceiveVoid())) && shell;
}

}  // namespace

bool ShellExecuteAsDesktopUser(const std::wstring& file, const std::wstring& verb)
{
    AutomationStrings strings;
    if (!strings.Usable())
        return false;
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
