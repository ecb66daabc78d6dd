#pragma once
// The main window: its controls, made from one table, and the handlers its window procedure
// dispatches to. The controls hold the user's choices; a handler reads them when it runs.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "attrs/AttributeWord.h"
#include "ui/BatchProgressView.h"
#include "ui/BatchRun.h"
#include "ui/LogonStoreWait.h"
#include "ui/WatchWorker.h"
#include "platform/win32/Win32Tooltip.h"
#include "platform/win32/Win32UiHandles.h"
#include "settings/Settings.h"
#include "store/Accounts.h"
#include "store/MonthFolders.h"
#include "ui/ControlTable.h"
#include "ui/FormWindow.h"
#include "platform/win32/Win32TrayIcon.h"
#include "ui/YearMonthTree.h"
#include "ui/fAbout.h"

// The controls' ids, named as the controls.
enum MainControl : int {
    lbl_SelectWxID = 100,
    cbb_WxIDList,
    btn_GetWxIDList,
    grp_SelecteYearMonth,
    rb_CurMonth,
    rb_AllMonthsOfCurYear,
    rb_LastYearMonth,
    rb_AllYearMonths,
    rb_CustomYearMonth,
    tv_YearMonth,
    mmo_tmp,
    lbl_FileAttributes,
    chk_ReadOnly,
    chk_Archive,
    chk_Hide,
    chk_System,
    chk_AutoRun,
    btn_AddAttributes,
    btn_DelAttributes,
    btn_MonitorNewFiles,
    lbl_About,
};

// The menu items' ids.
enum MainMenuItem : UINT {
    mni_OpenFolder = 200,
    mni_SelecteWeChatFiles,
    mni_ShowMain,
    mni_StartStopMonitor,
    mni_ExitApp,
};

// What start-up has to tell the user waits for the message loop: it carries nothing.
constexpr UINT WM_STARTUPREPORTS = WM_APP + 0x30;
// A plain start that removed a task left for this exe asks, once its window shows, whether to install.
constexpr UINT WM_OFFERINSTALL = WM_APP + 0x31;
// While a logon start waits for its account's store, the stores are also looked for again on this
// slow one: a drive that comes unannounced, a store found by another way than the folders waited for.
constexpr UINT_PTR kLogonStoreTimer = 2;

// 开机自启动's hint, while nothing else is to be said of it.
constexpr char16_t kAutoRunHint[] = u"勾选后，下次开机时\r\n将监视当前账号下新接收的文件";

// The month buttons in the order the settings file numbers them, with the mode each stands for.
struct MonthModeButton {
    int id;
    MonthMode mode;
};
constexpr MonthModeButton kMonthModeButtons[] = {
    {rb_CurMonth, MonthMode::CurMonth},
    {rb_AllMonthsOfCurYear, MonthMode::AllMonthsOfCurYear},
    {rb_AllYearMonths, MonthMode::AllYearMonths},
    {rb_CustomYearMonth, MonthMode::CustomYearMonths},
    {rb_LastYearMonth, MonthMode::LastYearMonth},
};

// The check boxes: the choice each is in the settings, and the attribute bit it asks for (none
// for 开机自启动).
struct ChoiceBox {
    int id;
    const BoxChoice& choice;
    std::uint32_t attributeBit;
};
constexpr ChoiceBox kChoiceBoxes[] = {
    {chk_ReadOnly, kBoxChoices[0], FILE_ATTRIBUTE_READONLY_BIT},
    {chk_Archive, kBoxChoices[1], FILE_ATTRIBUTE_ARCHIVE_BIT},
    {chk_Hide, kBoxChoices[2], FILE_ATTRIBUTE_HIDDEN_BIT},
    {chk_System, kBoxChoices[3], FILE_ATTRIBUTE_SYSTEM_BIT},
    {chk_AutoRun, kBoxChoices[4], 0},
};

class TfrmQuenbrook {
public:
    // Makes the window and its controls and runs the start-up sequence; the window is not shown.
    TfrmQuenbrook();
    ~TfrmQuenbrook();
    TfrmQuenbrook(const TfrmQuenbrook&) = delete;
    TfrmQuenbrook& operator=(const TfrmQuenbrook&) = delete;

    HWND Handle() const { return hwnd_; }
    HWND Item(int id) const { return GetDlgItem(hwnd_, id); }
    // While a batch runs the window takes no input and its close waits for the batch's end.
    bool Busy() const { return batchView_.Busy(); }
    bool Closed() const { return closed_; }
    const WatchWorker* Watch() const { return FWatch.get(); }
    const Win32TrayIcon& Tray() const { return TrayIcon; }
    HMENU TrayMenu() const { return pm_Tray.Get(); }
    HMENU OperateFolderMenu() const { return pm_OperateFolder.Get(); }
    const YearMonthTree& Tree() const { return tree_; }
    Win32Tooltip* Hints() const { return tooltip_.get(); }

    // The message loop: its queue found empty; a WM_QUIT not of the program's making; its end.
    void Idle();
    void QuitAsked();
    void LoopEnded();

    // The handlers, as the window procedure calls them.
    void FormCreate();
    void FormClose();
    // The window's free area and grp_SelecteYearMonth's alike: the whole window moves.
    void FormMouseDown();
    void lbl_AboutMouseEnter();
    void lbl_AboutMouseLeave();
    void lbl_AboutClick();
    void btn_GetWxIDListMouseEnter();
    void btn_GetWxIDListClick();
    void mni_OpenFolderClick();
    void mni_SelecteWeChatFilesClick();
    void btn_AddAttributesClick();
    void btn_DelAttributesClick();
    void btn_MonitorNewFilesClick();
    void cbb_WxIDListChange();
    void tv_YearMonthClick(POINT at, bool shift);
    // A click on the tray icon and 显示主界面 alike: the window comes back.
    void Restore();
    void mni_StartStopMonitorClick();
    void mni_ExitAppClick();

    // Settings file.
    void SaveSettings();
    void LoadSettings();
    SettingsChoices ShownChoices() const;

    // The watch: a start by the user warns when this month's folder is missing, the logon start
    // waits for it.
    void StartMonitor(bool WaitForFolder);

    // A word for the user from start-up, shown once the message loop runs, so that no box stands
    // between a logon start and its way to the notification area. ERROR: in the default error box.
    void ReportAfterStart(const String& text, bool error);

private:
    template <class T>
    friend LRESULT CALLBACK ObjectWindowProc(HWND, UINT, WPARAM, LPARAM);
    void Attach(HWND window) { hwnd_ = window; }
    LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam);
    void MakeWindow();
    void Command(int id, int code);
    LRESULT Notify(NMHDR& header);
    void Close();
    bool SetCursorFor(HWND under);

    static void OpenSettingsAtStart(bool logon);
    void HandleAutoRunArgument();
    void WatchLogonAccount();
    void WaitForLogonStore();
    void EndLogonWait();
    void LookForLogonStore();
    void NoteUsersChoice(int id, const String& accountBefore);
    void ApplyAutoRun(bool boxClicked);
    void SetAutoRunBox(bool checked);
    void DropReplaceableExesTask();
    void OfferInstall();
    void AskInstallAtStart();
    void StartBatch(bool Clear);
    void BatchProgressed();
    void BatchDone();
    std::vector<String> MonthFolders(MonthMode Mode) const;
    String AccountFileDir() const;
    String AccountName() const;
    void ShowAccounts(std::vector<Account> accounts);
    MonthMode CheckedMonthMode() const;
    std::uint32_t CheckedAttributeMask() const;
    void CheckMonthMode(int button);
    void ApplyTreeVisibility();
    void FillYearMonthTree();
    void ShowPopupMenu(HMENU menu, POINT at);
    void ShowStartUpReports();

    void StopMonitor();
    void EndWatch();
    void ReviewWatch();
    void WatchNews();
    void ShowWatchState();
    void WMSysCommand();
    void WMEndSession(bool ending);
    void MinimiseHidden();

    HWND hwnd_ = nullptr;
    HWND lastFocus_ = nullptr;
    ControlFonts fonts_;
    FontHandle aboutHover_;
    MenuHandle pm_OperateFolder;
    MenuHandle pm_Tray;
    Win32TrayIcon TrayIcon;
    YearMonthTree tree_;
    std::vector<Account> accounts_;  // in the account box's order
    std::unique_ptr<TfrmAbout> about_;  // made when it is first asked for
    std::unique_ptr<WatchWorker> FWatch;
    // Set for a watch that must name the files since an earlier moment than its own start: the
    // logon start's, when it had to wait for its store.
    std::optional<std::uint64_t> FWatchSince;
    // The logon start's account while no store lists it yet, and the wait for the folders that
    // would make one list it.
    std::optional<String> FLogonAccount;
    std::unique_ptr<LogonStoreWait> FStoreWait;
    UsersChoices FUsersChoices;
    // A logon start that could not read the settings file never writes it in its run: it went on
    // with the defaults, which are no choices of the user's.
    bool FSettingsUnread = false;
    struct StartUpReport {
        String text;
        bool error;
    };
    std::vector<StartUpReport> FStartUpReports;
    // Start-up removed a task left for this exe, which others could replace: a logon start does
    // not tick 开机自启动.
    bool FAutoRunDropped = false;
    bool FInstallToAsk = false;  // a plain start that removed it asks once whether to install
    BatchProgressView batchView_;
    std::unique_ptr<BatchRun> batch_;
    bool closeAsked_ = false;  // during a batch: the close comes after it
    bool FShowingWatchErrors = false;
    bool overAbout_ = false;
    bool closed_ = false;
    FormWindow<TfrmQuenbrook> window_;
    std::unique_ptr<Win32Tooltip> tooltip_;  // ends first: the main window owns its window
};

// What a click on a button, a label or a menu item runs (the month buttons are in kMonthModeButtons).
struct ClickHandler {
    int id;
    void (TfrmQuenbrook::*handler)();
};
constexpr ClickHandler kClickHandlers[] = {
    {lbl_About, &TfrmQuenbrook::lbl_AboutClick},
    {btn_GetWxIDList, &TfrmQuenbrook::btn_GetWxIDListClick},
    {btn_AddAttributes, &TfrmQuenbrook::btn_AddAttributesClick},
    {btn_DelAttributes, &TfrmQuenbrook::btn_DelAttributesClick},
    {btn_MonitorNewFiles, &TfrmQuenbrook::btn_MonitorNewFilesClick},
    {mni_OpenFolder, &TfrmQuenbrook::mni_OpenFolderClick},
    {mni_SelecteWeChatFiles, &TfrmQuenbrook::mni_SelecteWeChatFilesClick},
    {mni_ShowMain, &TfrmQuenbrook::Restore},
    {mni_StartStopMonitor, &TfrmQuenbrook::mni_StartStopMonitorClick},
    {mni_ExitApp, &TfrmQuenbrook::mni_ExitAppClick},
};

extern TfrmQuenbrook* frmQuenbrook;
