#pragma once
// The About box: name, version, build date, what the program does, a credit line and the link
// to the program's web page. It lives as long as the main window and shows modally.
#include <windows.h>

#include "platform/win32/Win32Tooltip.h"
#include "text/Text.h"
#include "ui/ControlTable.h"
#include "ui/FormWindow.h"

enum AboutControl : int {
    lbl_AppName = 300,
    lbl_AppVer,
    lbl_AppFunction,
    grp_AppMainFunc,
    lab_Introduction,
    lbl_CopyLeft,
    lbl_QuorlLink,
    lbl_CompileDay,
    bbt_OK,
};

class TfrmAbout {
public:
    // The owner's hints turn black when the box shows.
    TfrmAbout(HWND owner, Win32Tooltip* ownerHints);
    ~TfrmAbout();
    TfrmAbout(const TfrmAbout&) = delete;
    TfrmAbout& operator=(const TfrmAbout&) = delete;

    HWND Handle() const { return hwnd_; }
    HWND Item(int id) const { return GetDlgItem(hwnd_, id); }
    // Shows the box over its owner, which takes no input until the box is closed; returns at
    // once. The id that closed it is the modal result, 0 while the box is up.
    void ShowModal();
    int ModalResult() const { return modalResult_; }
    bool Showing() const { return inModal_; }

    void FormCreate();
    void FormShow();
    void FormMouseDown();
    void lbl_SiteLinkMouseEnter(int id);
    void lbl_SiteLinkMouseLeave(int id);
    void lbl_QuorlLinkClick();

private:
    template <class T>
    friend LRESULT CALLBACK ObjectWindowProc(HWND, UINT, WPARAM, LPARAM);
    void Attach(HWND window) { hwnd_ = window; }
    LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam);
    void MakeWindow(HWND owner);
    void Command(int id, int code);
    void EndModal(int result);

    HWND hwnd_ = nullptr;
    HWND lastFocus_ = nullptr;
    ControlFonts fonts_;
    FontHandle linkHover_;
    int defaultId_ = 0;
    int modalResult_ = 0;
    bool inModal_ = false;
    HWND owner_ = nullptr;
    Win32Tooltip* ownerHints_;
    bool ownerDisabled_ = false;  // by the box, to be enabled again when it ends
    bool overLink_ = false;
    COLORREF linkColour_;
    FormWindow<TfrmAbout> window_;  // the first member to end
};

extern TfrmAbout* frmAbout;
// The program's web page; a setting of the build.
extern const String kHomePageUrl;
