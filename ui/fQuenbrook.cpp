#include "ui/fQuenbrook.h"

#include <windowsx.h>
#include <dbt.h>

#include <functional>
#include <utility>

#include "common/uCommon.h"
#include "text/Exception.h"
#include "settings/AutoRun.h"
#include "store/StoreRoots.h"
#include "store/WeChatFilesRoot.h"
#include "store/XWeChatFilesRoot.h"
#include "ui/ControlBehaviour.h"
#include "ui/ErrorReport.h"
#include "ui/OneCopy.h"
#include "ui/fAbout.h"

TfrmQuenbrook* frmQuenbrook = nullptr;

namespace {

// A logon start reads a settings file it cannot open this often, this far apart.
constexpr int kLogonSettingsReads = 4;
constexpr DWORD kLogonSettingsReadAgainMilliseconds = 1000;

constexpr int kOuterWidth = 435;
constexpr int kOuterHeight = 454;

const FontLook kWindowFont{L"Segoe UI", 12};
const FontLook kBold{L"Segoe UI", 12, true};
const FontLook kAboutLink{L"Segoe UI", 10, false, true};
// Once the pointer has left it, the link is plain.
const FontLook kAboutLinkLeft{L"Segoe UI", 10};

constexpr DWORD kLabel = WS_VISIBLE | SS_LEFT | SS_NOTIFY | SS_NOPREFIX;
// Not automatic: a click on the button already checked runs no handler, so the program checks them
// (CheckMonthMode), and the checked one alone is a tab stop.
constexpr DWORD kRadio = WS_VISIBLE | BS_RADIOBUTTON;
constexpr DWORD kCheck = WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX;
constexpr DWORD kButton = WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON;

// In tab order. The tree follows the five month buttons, so that they are one arrow-key group.
const ControlRow kControls[] = {
    {lbl_SelectWxID, L"STATIC", L"选择微信ID", 24, 16, 59, 15, kLabel | WS_GROUP},
    {cbb_WxIDList, L"COMBOBOX", L"", 112, 13, 200, 23, WS_VISIBLE | WS_TABSTOP | WS_GROUP | WS_VSCROLL | CBS_DROPDOWNLIST},
    {btn_GetWxIDList, L"BUTTON", L"重新获取", 318, 13, 76, 23, kButton},
    {grp_SelecteYearMonth, L"BUTTON", L"修改在以下年月中接收到的文件", 24, 56, 370, 241, WS_VISIBLE | WS_GROUP | BS_GROUPBOX},
    {rb_CurMonth, L"BUTTON", L"本月", 65, 44, 56, 17, kRadio | WS_GROUP | WS_TABSTOP, grp_SelecteYearMonth},
    {rb_AllMonthsOfCurYear, L"BUTTON", L"今年所有月份", 65, 82, 97, 17, kRadio, grp_SelecteYearMonth},
    {rb_LastYearMonth, L"BUTTON", L"最后一个年月", 65, 120, 97, 17, kRadio, grp_SelecteYearMonth},
    {rb_AllYearMonths, L"BUTTON", L"所有年月", 65, 158, 73, 17, kRadio, grp_SelecteYearMonth},
    {rb_CustomYearMonth, L"BUTTON", L"指定年月", 65, 196, 73, 17, kRadio, grp_SelecteYearMonth},
    {tv_YearMonth, L"SysTreeView32", L"", 168, 28, 138, 200, WS_GROUP | YearMonthTree::kStyle, grp_SelecteYearMonth,
     nullptr, kWindowText, WS_EX_CLIENTEDGE},
    {mmo_tmp, L"EDIT", L"mmo_tmp", 213, 248, 78, 21,
     WS_TABSTOP | WS_GROUP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, 0, nullptr, kWindowText,
     WS_EX_CLIENTEDGE},
    {lbl_FileAttributes, L"STATIC", L"待修改的文件属性", 37, 318, 96, 15, kLabel | WS_GROUP},
    {chk_ReadOnly, L"BUTTON", L"只读", 153, 318, 50, 17, kCheck},
    {chk_Archive, L"BUTTON", L"存档", 213, 318, 50, 17, kCheck},
    {chk_Hide, L"BUTTON", L"隐藏", 273, 318, 50, 17, kCheck},
    {chk_System, L"BUTTON", L"系统", 333, 318, 50, 17, kCheck},
    {chk_AutoRun, L"BUTTON", L"开机自启动", 37, 341, 85, 17, kCheck},
    {btn_AddAttributes, L"BUTTON", L"添加指定属性", 37, 379, 104, 25, kButton, 0, &kBold},
    {btn_DelAttributes, L"BUTTON", L"删除指定属性", 153, 379, 104, 25, kButton, 0, &kBold},
    {btn_MonitorNewFiles, L"BUTTON", L"监视新接收的文件", 269, 379, 125, 25, WS_VISIBLE | WS_GROUP | BS_PUSHBUTTON, 0, &kBold},
    {lbl_About, L"STATIC", L"关于", 11, 385, 20, 12, kLabel | WS_GROUP, 0, &kAboutLink, kWindowFrame},
};

struct Hint {
    int id;
    const char16_t* text;
};
const Hint kHints[] = {
    {chk_AutoRun, kAutoRunHint},
    {btn_MonitorNewFiles, u"针对本月文件夹下新接收到的所有文件\r\n如果设置了只读属性，将去除只读属性"},
};

struct MenuRow {
    UINT id;
    const wchar_t* text;
};
const MenuRow kOperateFolderMenu[] = {
    {mni_OpenFolder, L"打开该账号下接收文件的最新文件夹"},
    {mni_SelecteWeChatFiles, L"选择 Wechat Files 文件夹所在路径"},
};
const MenuRow kTrayMenu[] = {
    {mni_ShowMain, L"显示主界面"},
    {mni_StartStopMonitor, L"停止监视"},
    {mni_ExitApp, L"退出程序"},
};

template <std::size_t N>
MenuHandle MakeMenu(const MenuRow (&rows)[N])
{
    MenuHandle menu(CreatePopupMenu());
    for (const MenuRow& row : rows)
        AppendMenuW(menu.Get(), MF_STRING, row.id, row.text);
    return menu;
}

// The outer size stays as the layout has it; another frame than the layout was made for takes
// from the client area.
void KeepOuterSize(WINDOWPOS& pos, HWND window)
{
    if (!(pos.flags & SWP_NOSIZE) && !IsIconic(window)) {
        pos.cx = kOuterWidth;
        pos.cy = kOuterHeight;
    }
}

}  // namespace

TfrmQuenbrook::TfrmQuenbrook() : fonts_(kWindowFont), window_(frmQuenbrook, this)
{
    MakeWindow();
    SetMessageBoxOwner(&hwnd_);
    Guard([this] { FormCreate(); });
}

void TfrmQuenbrook::MakeWindow()
{
    window_.Make(kMainWindowClass, L"Quenbrook", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                 WS_EX_CONTROLPARENT, SIZE{kOuterWidth, kOuterHeight}, nullptr);
    CenterOnScreen(hwnd_);
    CreateControls(hwnd_, kControls, fonts_);
    aboutHover_ = MakeFont(FontLook{kAboutLink.face, kAboutLink.height, false, true, true});
    tooltip_ = std::make_unique<Win32Tooltip>(hwnd_);
    for (const Hint& hint : kHints)
        tooltip_->Set(Item(hint.id), hint.text);
    ReportMouseEnterAndLeave(Item(lbl_About));
    ReportMouseEnterAndLeave(Item(btn_GetWxIDList));
    MakeSpeedButton(Item(btn_MonitorNewFiles));
    tree_.Attach(Item(tv_YearMonth), [this](POINT at, bool shift) { Guard([&] { tv_YearMonthClick(at, shift); }); });
    pm_OperateFolder = MakeMenu(kOperateFolderMenu);
    pm_Tray = MakeMenu(kTrayMenu);
    EnableMenuItem(pm_Tray.Get(), mni_StartStopMonitor, MF_BYCOMMAND | MF_GRAYED);
    TrayIcon.OnClick = [this] { Guard([this] { Restore(); }); };
    TrayIcon.OnRightClick = [this](POINT at) { ShowPopupMenu(pm_Tray.Get(), at); };
    TrayIcon.IsBusy = [this] { return Busy(); };
    TrayIcon.SetTip(ApplicationTitle);

    SetChecked(Item(rb_CurMonth), true);
    SetChecked(Item(chk_ReadOnly), true);
}

TfrmQuenbrook::~TfrmQuenbrook()
{
    about_.reset();
    FWatch.reset();
    batch_.reset();
    if (frmQuenbrook == this)
        SetMessageBoxOwner(nullptr);
}

// The start-up sequence. A step that fails is reported, and each later step runs all the same
// where it can: a logon start still goes to the tray and watches. A plain start shows each error
// as it comes; a logon start's errors wait for the message loop, after its way to the tray, so
// that no box holds its watch back.
void TfrmQuenbrook::FormCreate()
{
    const auto logonAccount = AutoRunAccount(Platform().process->Arguments());
    const bool logon = logonAccount && !logonAccount->empty();
    std::vector<String> errors;
    const auto step = [&](const std::function<void()>& run) {
        try {
            run();
            return true;
        } catch (const std::exception& error) {
            if (logon)
                errors.push_back(ErrorReportText(error));
            else
                HandleException(error);
            return false;
        }
    };
    // What the steps put into the controls is no choice of the user's: the close saves only what
    // the user changes afterwards (FUsersChoices).
    gAppVer = GetAppShortVersion();                   // 1
    SetControlText(hwnd_, AppName + u" " + gAppVer);  // 2
    step([] { FindStoreRoots(); });                   // 3
    step([this] {                                     // 4
        ShowAccounts(AccountsOfBothStores(gWeChatFilesDir, gXWeChatFilesDir));
        ComboBox_SetCurSel(Item(cbb_WxIDList), 0);
    });
    if (step([logon] { OpenSettingsAtStart(logon); }))  // 5, 6, 7
        step([this] { LoadSettings(); });               // 8
    else
        FSettingsUnread = logon;
    step([this] { DropReplaceableExesTask(); });
    step([this] { HandleAutoRunArgument(); });  // 9
    for (const String& error : errors)
        ReportAfterStart(error, true);
}

// Steps 5 to 7. At logon another program that starts with Windows (a backup or sync tool) may
// hold the settings file open for a moment: a logon start reads it again a few times first.
void TfrmQuenbrook::OpenSettingsAtStart(bool logon)
{
    for (int read = 1;; ++read) {
        try {
            OpenSettingsStore();
            return;
        } catch (const Exception&) {
            if (!logon || read == kLogonSettingsReads)
                throw;
        }
        Sleep(kLogonSettingsReadAgainMilliseconds);
    }
}

LRESULT TfrmQuenbrook::Message(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A later start of the program. (A message that could not be registered is none: 0 is WM_NULL.)
    if (message != WM_NULL && message == ComeForwardMessage()) {
        if (wParam != kJustAnswer)
            Guard([this] { Restore(); });
        return kComeForwardAnswer;
    }
    switch (message) {
    case WM_COMMAND:
        Command(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_ACTIVATE:
        KeepFocusOnActivate(hwnd_, wParam, lastFocus_);
        return 0;
    case WM_NOTIFY:
        // Its pointer is followed only when the window's own thread sent it: another thread's, or
        // another program's, points at nothing of ours.
        if (InSendMessageEx(nullptr) != ISMEX_NOSEND || !lParam)
            return 0;
        return Notify(*reinterpret_cast<NMHDR*>(lParam));
    case WM_CONTEXTMENU:
        if (reinterpret_cast<HWND>(wParam) == Item(btn_GetWxIDList)) {
            POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            if (lParam == -1) {  // from the keyboard: at the button's corner
                at = POINT{0, 0};
                ClientToScreen(Item(btn_GetWxIDList), &at);
            }
            ShowPopupMenu(pm_OperateFolder.Get(), at);
            return 0;
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // A group box lets the mouse through: a press inside its frame comes here too.
        FormMouseDown();
        return 0;
    case WM_SETCURSOR:
        if (SetCursorFor(reinterpret_cast<HWND>(wParam)))
            return TRUE;
        break;
    case WM_CTLCOLORSTATIC: {
        const ControlRow* row = FindRow(kControls, std::size(kControls), GetDlgCtrlID(reinterpret_cast<HWND>(lParam)));
        return LabelColours(reinterpret_cast<HDC>(wParam), TextColour(row ? row->colour : kWindowText));
    }
    case WM_WINDOWPOSCHANGING:
        KeepOuterSize(*reinterpret_cast<WINDOWPOS*>(lParam), hwnd_);
        break;
    case WM_CLOSE:
        Guard([this] { Close(); });
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_WATCHNEWS:
        WatchNews();
        return 0;
    case WM_STARTUPREPORTS:
        ShowStartUpReports();
        return 0;
    case WM_BATCHPROGRESS:
        BatchProgressed();
        return 0;
    case WM_BATCHDONE:
        BatchDone();
        return 0;
    case WM_OFFERINSTALL:
        Guard([this] { AskInstallAtStart(); });
        return 0;
    case WM_STORENEWS:
        LookForLogonStore();
        return 0;
    case WM_TIMER:
        if (wParam == kLogonStoreTimer) {
            LookForLogonStore();
            return 0;
        }
        break;
    case WM_DEVICECHANGE:
        // A drive that arrives (one mapped after logon) may hold the store or the month folder.
        if (wParam == DBT_DEVICEARRIVAL) {
            LookForLogonStore();
            ReviewWatch();
        }
        break;
    case WM_TIMECHANGE:
        ReviewWatch();
        break;
    case WM_POWERBROADCAST:
        if (wParam == PBT_APMRESUMEAUTOMATIC || wParam == PBT_APMRESUMESUSPEND)
            ReviewWatch();
        break;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_MINIMIZE) {
            WMSysCommand();
            return 0;
        }
        break;
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_ENDSESSION:
        // Saved only when the session does end: one called off ends nothing. An unwritable
        // settings file is reported; the session still ends.
        if (wParam)
            Guard([this] { SaveSettings(); });
        WMEndSession(wParam != 0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

void TfrmQuenbrook::Command(int id, int code)
{
    // The window is disabled while a batch runs; a command sent to it anyway (another program's
    // WM_COMMAND, a menu already open) does nothing, so no second batch can ever start.
    if (Busy())
        return;
    if (code == kMouseEnter || code == kMouseLeave) {
        const bool enter = code == kMouseEnter;
        if (id == lbl_About)
            Guard([&] { enter ? lbl_AboutMouseEnter() : lbl_AboutMouseLeave(); });
        if (id == btn_GetWxIDList && enter)
            Guard([this] { btn_GetWxIDListMouseEnter(); });
        return;
    }
    // A command comes from the user: the account and the boxes it changes are the user's choices.
    const String accountBefore = AccountName();
    if (code == CBN_SELCHANGE && id == cbb_WxIDList)
        Guard([this] { cbb_WxIDListChange(); });
    else if (code != BN_CLICKED && code != STN_CLICKED)
        return;
    for (const ClickHandler& click : kClickHandlers)
        if (click.id == id)
            Guard([&] { (this->*click.handler)(); });
    for (const MonthModeButton& button : kMonthModeButtons)
        if (button.id == id)
            Guard([&] { CheckMonthMode(id); });
    NoteUsersChoice(id, accountBefore);
    // The list reports a pick once it shows it.
    const bool accountPicked = id == cbb_WxIDList || AccountName() != accountBefore;
    if (id == chk_AutoRun || (accountPicked && IsChecked(Item(chk_AutoRun))))
        Guard([&] { ApplyAutoRun(id == chk_AutoRun); });
}

LRESULT TfrmQuenbrook::Notify(NMHDR& header)
{
    if (header.hwndFrom == Item(tv_YearMonth)) {
        LRESULT result = 0;
        if (tree_.OnNotify(header, result))
            return result;
    }
    return 0;
}

bool TfrmQuenbrook::SetCursorFor(HWND under)
{
    if (Busy()) {
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        return true;
    }
    if (overAbout_ && under == Item(lbl_About)) {
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        return true;
    }
    return false;
}

// A batch whose word of its end was lost (a queue too full to take it) is noticed here.
void TfrmQuenbrook::Idle()
{
    if (batch_ && batch_->Finished())
        Guard([this] { BatchDone(); });
}

void TfrmQuenbrook::QuitAsked()
{
    Guard([this] { Close(); });
}

// The loop has ended before the window closed (its wait failed): no loop turns any more, so the
// batch's end is waited for here, and the close runs after its summary.
void TfrmQuenbrook::LoopEnded()
{
    if (closed_)
        return;
    if (batch_) {
        batch_->Wait();
        Guard([this] { BatchDone(); });
    }
    Guard([this] { Close(); });
}

void TfrmQuenbrook::ReportAfterStart(const String& text, bool error)
{
    if (FStartUpReports.empty())
        PostMessageW(hwnd_, WM_STARTUPREPORTS, 0, 0);
    FStartUpReports.push_back(StartUpReport{text, error});
}

// Each once, however often the word comes. A window in the notification area owns no box: the
// system would hide the box with it.
void TfrmQuenbrook::ShowStartUpReports()
{
    const WindowHandle owner = IsWindowVisible(hwnd_) ? reinterpret_cast<WindowHandle>(hwnd_) : 0;
    for (const StartUpReport& report : std::exchange(FStartUpReports, {})) {
        if (report.error)
            Platform().dialogs->ShowMessageBox(owner, ErrorBoxText(report.text), ApplicationTitle, MB_OK | MB_ICONERROR);
        else
            Platform().dialogs->ShowMessageBox(owner, report.text, ApplicationTitle, MB_OK | MB_ICONWARNING);
    }
}

void TfrmQuenbrook::ShowPopupMenu(HMENU menu, POINT at)
{
    // Without the window in the foreground the menu would not close when the user clicks
    // elsewhere (notification-area menus above all); the posted message lets it close in time.
    SetForegroundWindow(hwnd_);
    const UINT chosen = static_cast<UINT>(TrackPopupMenu(
        menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, at.x, at.y, 0, hwnd_, nullptr));
    PostMessageW(hwnd_, WM_NULL, 0, 0);
    if (chosen != 0)
        Command(static_cast<int>(chosen), BN_CLICKED);
}

void TfrmQuenbrook::FormMouseDown()
{
    DragWindow(hwnd_);
}

void TfrmQuenbrook::lbl_AboutMouseEnter()
{
    overAbout_ = true;
    LinkHoverOn(Item(lbl_About), aboutHover_.Get());
}

void TfrmQuenbrook::lbl_AboutMouseLeave()
{
    overAbout_ = false;
    LinkHoverOff(Item(lbl_About), fonts_.For(&kAboutLinkLeft));
}

void TfrmQuenbrook::lbl_AboutClick()
{
    if (!frmAbout)
        about_ = std::make_unique<TfrmAbout>(hwnd_, tooltip_.get());
    frmAbout->ShowModal();
}

void TfrmQuenbrook::tv_YearMonthClick(POINT at, bool shift)
{
    YearMonthTree& tree = tree_;

    // 1, 2. The node under the pointer.
    const int node = tree.NodeAt(at);
    if (node < 0)
        return;

    // 3. A click on the text flips the node.
    const RECT text = tree.TextRect(node);
    if (PtInRect(&text, at))
        tree.SetChecked(node, !tree.Checked(node));

    // 4. The root sets every month.
    if (node == 0) {
        const bool rootChecked = tree.Checked(0);
        for (int i = 1; i < tree.Count(); ++i)
            tree.SetChecked(i, rootChecked);
        return;
    }

    // 5. A month: Shift carries its state to every selected month, then the root follows.
    if (shift) {
        const bool checked = tree.Checked(node);
        for (int i = 1; i < tree.Count(); ++i)
            if (tree.Selected(i))
                tree.SetChecked(i, checked);
    }
    int k = 0;
    for (int i = 1; i < tree.Count(); ++i)
        if (tree.Checked(i))
            ++k;
    const int n = tree.Count() - 1;
    tree.SetCheckState(0, k == 0 ? ncsUnchecked : (k == n ? ncsChecked : ncsDimmed));
}

void TfrmQuenbrook::btn_GetWxIDListMouseEnter()
{
    RECT button{};
    GetWindowRect(Item(btn_GetWxIDList), &button);
    ShowPopupMenu(pm_OperateFolder.Get(), POINT{button.left, button.bottom + 1});
}
