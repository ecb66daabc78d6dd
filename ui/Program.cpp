#include "ui/Program.h"

#include <commctrl.h>

#include <exception>
#include <memory>

#include "platform/win32/Win32Theme.h"
#include "ui/ErrorReport.h"
#include "ui/fAbout.h"
#include "ui/fQuenbrook.h"

bool HandleQueuedMessage(MSG& msg)
{
    if (msg.message != WM_QUIT) {
        DispatchQueuedMessage(msg);
        return true;
    }
    // The program's own WM_QUIT follows the main window's end. One while the window lives came
    // from elsewhere: it asks for the close, which runs as the window's own, after a batch's
    // summary, with the choices saved.
    if (!frmQuenbrook || frmQuenbrook->Closed() || !IsWindow(frmQuenbrook->Handle()))
        return false;
    frmQuenbrook->QuitAsked();
    return true;
}

void DispatchQueuedMessage(MSG& msg)
{
    // A WM_NOTIFY carries a pointer: only the window's own controls, on its own thread, send it.
    // A posted one is any program's.
    if (msg.message == WM_NOTIFY)
        return;
    if (msg.hwnd) {
        const HWND root = GetAncestor(msg.hwnd, GA_ROOT);
        const bool ours = (frmQuenbrook && root == frmQuenbrook->Handle()) || (frmAbout && root == frmAbout->Handle());
        if (ours && IsDialogMessageW(root, &msg))
            return;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

int RunProgram(const String& title, const String& notice)
{
    ApplicationTitle = title;
    LoadThemeLibrary();
    INITCOMMONCONTROLSEX classes{};
    classes.dwSize = sizeof(classes);
    classes.dwICC = ICC_TREEVIEW_CLASSES | ICC_STANDARD_CLASSES | ICC_BAR_CLASSES | ICC_TAB_CLASSES;
    InitCommonControlsEx(&classes);

    std::unique_ptr<TfrmQuenbrook> main;
    int exitCode = 0;
    try {
        main = std::make_unique<TfrmQuenbrook>();
        if (!notice.empty())
            main->ReportAfterStart(notice, false);
        if (main->Handle() && !main->Closed()) {
            ShowWindow(main->Handle(), SW_SHOW);
            MSG msg{};
            for (;;) {
                if (!PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE))
                    main->Idle();
                if (GetMessageW(&msg, nullptr, 0, 0) == -1 || !HandleQueuedMessage(msg))
                    break;
            }
            main->LoopEnded();
        }
    } catch (const std::exception& error) {
        HandleException(error);
        exitCode = 1;
    }
    main.reset();
    return exitCode;
}
