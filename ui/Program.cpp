#include "ui/Program.h"

#include <commctrl.h>

#include <exception>
#include <memory>

#include "platform/win32/Win32Theme.h"
#include "ui/ErrorReport.h"
#include "ui/fAbout.h"
#include "ui/fQuenbrook.h"

void DispatchQueuedMessage(MSG& msg)
{
    if (msg.hwnd) {
        const HWND root = GetAncestor(msg.hwnd, GA_ROOT);
        const bool ours = (frmQuenbrook && root == frmQuenbrook->Handle()) || (frmAbout && root == frmAbout->Handle());
        if (ours && IsDialogMessageW(root, &msg))
            return;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

int RunProgram(const String& title)
{
    ApplicationTitle = title;
    LoadThemeLibrary();
    INITCOMMONCONTROLSEX classes{};
    classes.dwSize = sizeof(classes);
    classes.dwICC = ICC_TREEVIEW_CLASSES | ICC_STANDARD_CLASSES | ICC_BAR_CLASSES | ICC_TAB_CLASSES;
    InitCommonControlsEx(&classes);

    // The About box goes before the main window that owns it.
    std::unique_ptr<TfrmQuenbrook> main;
    std::unique_ptr<TfrmAbout> about;
    int exitCode = 0;
    try {
        main = std::make_unique<TfrmQuenbrook>();
        about = std::make_unique<TfrmAbout>(main->Handle());
        if (main->Handle() && !main->Closed()) {
            ShowWindow(main->Handle(), SW_SHOW);
            MSG msg{};
            while (GetMessageW(&msg, nullptr, 0, 0) > 0)
                DispatchQueuedMessage(msg);
        }
    } catch (const std::exception& error) {
        HandleException(error);
        exitCode = 1;
    }
    about.reset();
    main.reset();
    return exitCode;
}
