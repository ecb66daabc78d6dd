/*
 * Shows the program's about box, modal to its owner but run by the program's own message loop. The
 * constructor makes the window and its labels from kControls; ShowModal shows it, disables the
 * owner and returns at once, so a caller cannot take its return for the end of the box. The button
 * and the frame's close both lead to EndModal, which enables the owner and hides the window,
 * leaving it ready for another showing. Message does the work a dialog procedure would, including
 * the default button and the label colours.
 */
#include "ui/fAbout.h"

#include <windowsx.h>

#include <utility>

#include "common/uCommon.h"
#include "platform/Services.h"
#include "ui/ControlBehaviour.h"
#include "ui/ErrorReport.h"

TfrmAbout* frmAbout = nullptr;
const String kHomePageUrl = QUENBROOK_HOME_URL;

namespace {

constexpr wchar_t kClassName[] = L"TfrmAbout";
constexpr int kClientWidth = 290;
constexpr int kClientHeight = 350;
constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;

constexpr COLORREF kGreen = RGB(0, 0x80, 0);
constexpr COLORREF kBlue = RGB(0, 0, 0xFF);
constexpr COLORREF kPurple = RGB(0x80, 0, 0x80);

const FontLook kWindowFont{L"Tahoma", 11};
const FontLook kAppName{L"微软雅黑", 16, true};
const FontLook kAppFunction{L"微软雅黑", 13};
const FontLook kIntroduction{L"微软雅黑", 12};
const FontLook kYaHei11{L"微软雅黑", 11};

constexpr DWORD kLabel = WS_VISIBLE | SS_LEFT | SS_NOPREFIX;

// In tab order. The introduction takes no clicks: a press on it drags the box, as one on the
// group box does.
const ControlRow kControls[] = {
    {lbl_AppName, L"STATIC", L"Quenbrook", 50, 19, 170, 22, kLabel | SS_NOTIFY, 0, &kAppName, kGreen},
    {lbl_AppVer, L"STATIC", L"", 225, 25, 16, 13, kLabel | SS_NOTIFY, 0, nullptr, kBlue},
    {lbl_AppFunction, L"STATIC", L"重设微信接收文件的属性", 74, 44, 143, 19, kLabel | SS_NOTIFY, 0, &kAppFunction, kPurple},
    {grp_AppMainFunc, L"BUTTON", L"", 24, 81, 242, 144, WS_VISIBLE | WS_GROUP | BS_GROUPBOX},
    {lab_Introduction, L"STATIC",
     L"微信3.9之后\r\n接收到的文件统统被设置为只读属性\r\n给后续编辑徒添不少烦恼\r\n"
     L"本工具可重设微信接收到的文件的属性\r\n还可监视新接收的文件\r\n在第一时间把只读属性去掉",
     19, 21, 204, 102, kLabel, grp_AppMainFunc, &kIntroduction},
    {lbl_CopyLeft, L"STATIC", L"Quenbrook 开发组 · 自由使用与分享", 43, 248, 204, 16, kLabel | SS_NOTIFY, 0, &kYaHei11},
    {lbl_QuorlLink, L"STATIC", L"Quorl论坛", 144, 268, 45, 16, kLabel | SS_NOTIFY, 0, &kYaHei11, kBlue},
    {lbl_CompileDay, L"STATIC", L"", 196, 269, 50, 13, kLabel | SS_NOTIFY},
    {bbt_OK, L"BUTTON", L"确定", 97, 309, 96, 25, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON},
};

}  // namespace

TfrmAbout::TfrmAbout(HWND owner, Win32Tooltip* ownerHints)
    : fonts_(kWindowFont), ownerHints_(ownerHints), linkColour_(kBlue), window_(frmAbout, this)
{
    MakeWindow(owner);
    // MakeWindow stands outside the guard: an exception there leaves the constructor, and no
    // TfrmAbout comes to exist.
    Guard([this] { FormCreate(); });
}

void TfrmAbout::MakeWindow(HWND owner)
{
    // The constants give the client area. The adjusted rectangle has a negative left and top,
    // hence the subtraction: with a frame of 3 on each side it runs from -3 to 293, a width of
    // 296.
    RECT outer{0, 0, kClientWidth, kClientHeight};
    AdjustWindowRectEx(&outer, kStyle, FALSE, kExStyle);
    window_.Make(kClassName, L"关于", kStyle, kExStyle, SIZE{outer.right - outer.left, outer.bottom - outer.top}, owner);
    CreateControls(hwnd_, kControls, fonts_);
    linkHover_ = MakeFont(FontLook{kYaHei11.face, kYaHei11.height, false, true, true});
    ReportMouseEnterAndLeave(Item(lbl_QuorlLink));
    // Answered by Message below, which keeps the number for the DM_GETDEFID that the dialog keys
    // send on Enter.
    SendMessageW(hwnd_, DM_SETDEFID, bbt_OK, 0);
}

TfrmAbout::~TfrmAbout()
{
    // If the box goes while it is up, EndModal has not run and the owner would stay without input.
    if (ownerDisabled_)
        EnableWindow(owner_, TRUE);
}

void TfrmAbout::FormCreate()
{
    SetLabelText(Item(lbl_AppVer), GetAppShortVersion());
    SetLabelText(Item(lbl_CompileDay), u"2023.3.21");
}

// Modal as a dialog box is, without a message loop of its own: the owner takes no input while
// the box is up, and the program's one loop runs the box. It ends in EndModal.
void TfrmAbout::ShowModal()
{
    // A second run would find the owner already disabled and set ownerDisabled_ to false; EndModal
    // would then not enable it again.
    if (inModal_)
        return;
    modalResult_ = 0;
    inModal_ = true;
    owner_ = GetWindow(hwnd_, GW_OWNER);
    // An owner that something else had disabled is not noted, and so is not enabled at the end.
    ownerDisabled_ = owner_ && IsWindowEnabled(owner_);
    CenterOnScreen(hwnd_);
    FormShow();
    ShowWindow(hwnd_, SW_SHOW);
    if (ownerDisabled_)
        EnableWindow(owner_, FALSE);
}

void TfrmAbout::EndModal(int result)
{
    modalResult_ = result;
    inModal_ = false;
    // The owner is enabled again before the box hides, so that it gets the activation back.
    if (std::exchange(ownerDisabled_, false))
        EnableWindow(owner_, TRUE);
    ShowWindow(hwnd_, SW_HIDE);
}

void TfrmAbout::FormShow()
{
    if (ownerHints_)
        ownerHints_->SetTextColor(RGB(0, 0, 0));
}

void TfrmAbout::FormMouseDown()
{
    DragWindow(hwnd_);
}

void TfrmAbout::lbl_SiteLinkMouseEnter(int id)
{
    // Read by WM_SETCURSOR, which shows the hand only while this is set.
    overLink_ = true;
    LinkHoverOn(Item(id), linkHover_.Get());
}

void TfrmAbout::lbl_SiteLinkMouseLeave(int id)
{
    overLink_ = false;
    LinkHoverOff(Item(id), fonts_.For(&kYaHei11));
}

void TfrmAbout::lbl_QuorlLinkClick()
{
    const HWND owner = GetWindow(hwnd_, GW_OWNER);
    Platform().shell->Execute(reinterpret_cast<WindowHandle>(owner), String(), kHomePageUrl);
    // Reached only when Execute returns, so an exception there leaves the colour as it was. The
    // repaint asked for next fetches the new colour through WM_CTLCOLORSTATIC.
    linkColour_ = kPurple;
    InvalidateRect(Item(lbl_QuorlLink), nullptr, TRUE);
}

LRESULT TfrmAbout::Message(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        Command(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_ACTIVATE:
        KeepFocusOnActivate(hwnd_, wParam, lastFocus_);
        return 0;
    case DM_SETDEFID:
        defaultId_ = static_cast<int>(wParam);
        return TRUE;
    case DM_GETDEFID:
        // The low word carries the button, the high word DC_HASDEFID; 0 means that there is no
        // default button.
        return defaultId_ ? MAKELRESULT(defaultId_, DC_HASDEFID) : 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        FormMouseDown();
        return 0;
    case WM_SETCURSOR:
        // wParam is the window under the pointer. TRUE ends the handling, or the default would set
        // the arrow again.
        if (overLink_ && reinterpret_cast<HWND>(wParam) == Item(lbl_QuorlLink)) {
            SetCursor(LoadCursorW(nullptr, IDC_HAND));
            return TRUE;
        }
        break;
    case WM_CTLCOLORSTATIC: {
        const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
        // A control that is not in the table gives null and takes the window's text colour. The
        // link's colour comes from linkColour_ instead, since it changes after a click while the
        // table is constant.
        const ControlRow* row = FindRow(kControls, std::size(kControls), id);
        return LabelColours(reinterpret_cast<HDC>(wParam),
                            id == lbl_QuorlLink ? linkColour_ : TextColour(row ? row->colour : kWindowText));
    }
    case WM_CLOSE:
        // Closed by its frame, the box ends as its button ends it.
        if (inModal_)
            EndModal(IDOK);
        else
            ShowWindow(hwnd_, SW_HIDE);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd_, message, wParam, lParam);
}

void TfrmAbout::Command(int id, int code)
{
    // The enter and leave codes come as notifications of the label because MakeWindow asked for
    // them with ReportMouseEnterAndLeave.
    if (id == lbl_QuorlLink && (code == kMouseEnter || code == kMouseLeave)) {
        Guard([&] { code == kMouseEnter ? lbl_SiteLinkMouseEnter(id) : lbl_SiteLinkMouseLeave(id); });
        return;
    }
    if (id == lbl_QuorlLink && code == STN_CLICKED) {
        Guard([this] { lbl_QuorlLinkClick(); });
        return;
    }
    if (id == bbt_OK && code == BN_CLICKED)
        EndModal(IDOK);
}
