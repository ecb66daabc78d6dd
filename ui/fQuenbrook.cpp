#include "ui/fQuenbrook.h"

#include "common/uCommon.h"
#include "settings/Settings.h"
#include "store/StoreRoots.h"
#include "ui/AutoRunAdapter.h"
#include "ui/BatchProgressView.h"
#include "ui/YearMonthTree.h"
#include "ui/fAbout.h"
#include "ui/fQuenbrookAttrs.h"
#include "ui/fQuenbrookStore.h"

TfrmQuenbrook* frmQuenbrook = nullptr;

namespace {

TFont BoldFont()
{
    TFont font;
    font.Style.Bold = true;
    return font;
}

}  // namespace

TfrmQuenbrook::TfrmQuenbrook() : TForm(u"frmQuenbrook")
{
    frmQuenbrook = this;

    SetCaption(u"Quenbrook");
    SetClientSize(419, 416);
    MinWidth = MaxWidth = 435;
    MinHeight = MaxHeight = 454;
    SetBounds(0, 0, 435, 454);
    BorderIcons.Maximize = false;
    CenterOnScreen = true;
    SetColor(clBtnFace);
    OnCreate = Bind(this, &TfrmQuenbrook::FormCreate);
    OnClose = Bind(this, &TfrmQuenbrook::FormClose);
    OnMouseDown = Bind(this, &TfrmQuenbrook::FormMouseDown);

    lbl_SelectWxID.SetBounds(24, 16, 59, 15);
    lbl_SelectWxID.SetCaption(u"选择微信ID");

    cbb_WxIDList.SetBounds(112, 13, 200, 23);
    cbb_WxIDList.SetTabOrder(0);
    cbb_WxIDList.OnChange = Bind(this, &TfrmQuenbrook::cbb_WxIDListChange);

    btn_GetWxIDList.SetBounds(318, 13, 76, 23);
    btn_GetWxIDList.SetTabOrder(1);
    btn_GetWxIDList.SetCaption(u"重新获取");
    btn_GetWxIDList.SetPopupMenu(&pm_OperateFolder);
    btn_GetWxIDList.OnClick = Bind(this, &TfrmQuenbrook::btn_GetWxIDListClick);
    btn_GetWxIDList.OnMouseEnter = Bind(this, &TfrmQuenbrook::btn_GetWxIDListMouseEnter);

    grp_SelecteYearMonth.SetBounds(24, 56, 370, 241);
    grp_SelecteYearMonth.SetTabOrder(2);
    grp_SelecteYearMonth.SetCaption(u"修改在以下年月中接收到的文件");
    grp_SelecteYearMonth.OnMouseDown = Bind(this, &TfrmQuenbrook::grp_SelecteYearMonthMouseDown);

    rb_CurMonth.SetBounds(65, 44, 56, 17);
    rb_CurMonth.SetTabOrder(0);
    rb_CurMonth.SetCaption(u"本月");
    rb_CurMonth.SetChecked(true);
    rb_CurMonth.OnClick = Bind(this, &TfrmQuenbrook::rb_CurMonthClick);

    rb_AllMonthsOfCurYear.SetBounds(65, 82, 97, 17);
    rb_AllMonthsOfCurYear.SetTabOrder(1);
    rb_AllMonthsOfCurYear.SetCaption(u"今年所有月份");
    rb_AllMonthsOfCurYear.OnClick = Bind(this, &TfrmQuenbrook::rb_AllMonthsOfCurYearClick);

    rb_AllYearMonths.SetBounds(65, 158, 73, 17);
    rb_AllYearMonths.SetTabOrder(4);
    rb_AllYearMonths.SetCaption(u"所有年月");
    rb_AllYearMonths.OnClick = Bind(this, &TfrmQuenbrook::rb_AllYearMonthsClick);

    rb_CustomYearMonth.SetBounds(65, 196, 73, 17);
    rb_CustomYearMonth.SetTabOrder(5);
    rb_CustomYearMonth.SetCaption(u"指定年月");
    rb_CustomYearMonth.OnClick = Bind(this, &TfrmQuenbrook::rb_CustomYearMonthClick);

    tv_YearMonth.SetBounds(168, 28, 138, 200);
    tv_YearMonth.SetTabOrder(3);
    tv_YearMonth.SetVisible(false);
    tv_YearMonth.OnClick = Bind(this, &TfrmQuenbrook::tv_YearMonthClick);

    rb_LastYearMonth.SetBounds(65, 120, 97, 17);
    rb_LastYearMonth.SetTabOrder(2);
    rb_LastYearMonth.SetCaption(u"最后一个年月");
    rb_LastYearMonth.OnClick = Bind(this, &TfrmQuenbrook::rb_LastYearMonthClick);

    mmo_tmp.SetBounds(213, 248, 78, 21);
    mmo_tmp.SetTabOrder(3);
    mmo_tmp.SetVisible(false);
    mmo_tmp.SetText(u"mmo_tmp");

    lbl_FileAttributes.SetBounds(37, 318, 96, 15);
    lbl_FileAttributes.SetCaption(u"待修改的文件属性");

    struct Box {
        TCheckBox& box;
        int left, top, width, tab;
        const char16_t* caption;
    };
    const Box boxes[] = {
        {chk_ReadOnly, 153, 318, 50, 4, u"只读"}, {chk_Archive, 213, 318, 50, 5, u"存档"},
        {chk_Hide, 273, 318, 50, 6, u"隐藏"},     {chk_System, 333, 318, 50, 7, u"系统"},
        {chk_AutoRun, 37, 341, 85, 8, u"开机自启动"},
    };
    for (const Box& b : boxes) {
        b.box.SetBounds(b.left, b.top, b.width, 17);
        b.box.SetTabOrder(b.tab);
        b.box.SetCaption(b.caption);
    }
    chk_ReadOnly.SetChecked(true);
    chk_AutoRun.SetHint(u"勾选后，下次开机时\r\n将监视当前账号下新接收的文件", true);

    btn_AddAttributes.SetBounds(37, 379, 104, 25);
    btn_AddAttributes.SetTabOrder(9);
    btn_AddAttributes.SetCaption(u"添加指定属性");
    btn_AddAttributes.SetFont(BoldFont());
    btn_AddAttributes.OnClick = Bind(this, &TfrmQuenbrook::btn_AddAttributesClick);

    btn_DelAttributes.SetBounds(153, 379, 104, 25);
    btn_DelAttributes.SetTabOrder(10);
    btn_DelAttributes.SetCaption(u"删除指定属性");
    btn_DelAttributes.SetFont(BoldFont());
    btn_DelAttributes.OnClick = Bind(this, &TfrmQuenbrook::btn_DelAttributesClick);

    btn_MonitorNewFiles.SetBounds(269, 379, 125, 25);
    btn_MonitorNewFiles.SetCaption(u"监视新接收的文件");
    btn_MonitorNewFiles.SetFont(BoldFont());
    btn_MonitorNewFiles.SetHint(u"针对本月文件夹下新接收到的所有文件\r\n如果设置了只读属性，将去除只读属性", true);
    btn_MonitorNewFiles.OnClick = Bind(this, &TfrmQuenbrook::btn_MonitorNewFilesClick);

    lbl_About.SetBounds(11, 385, 20, 12);
    lbl_About.SetCaption(u"关于");
    TFont aboutFont;
    aboutFont.Height = 10;
    aboutFont.Style.Underline = true;
    aboutFont.Color = clWindowFrame;
    lbl_About.SetFont(aboutFont);
    lbl_About.OnClick = Bind(this, &TfrmQuenbrook::lbl_AboutClick);
    lbl_About.OnMouseEnter = Bind(this, &TfrmQuenbrook::lbl_AboutMouseEnter);
    lbl_About.OnMouseLeave = Bind(this, &TfrmQuenbrook::lbl_AboutMouseLeave);

    mni_OpenFolder.OnClick = Bind(this, &TfrmQuenbrook::mni_OpenFolderClick);
    mni_SelecteWeChatFiles.OnClick = Bind(this, &TfrmQuenbrook::mni_SelecteWeChatFilesClick);

    TrayIcon.SetPopupMenu(&pm_Tray);
    TrayIcon.OnClick = Bind(this, &TfrmQuenbrook::TrayIconClick);
    mni_ShowMain.OnClick = Bind(this, &TfrmQuenbrook::mni_ShowMainClick);
    mni_StartStopMonitor.SetEnabled(false);
    mni_StartStopMonitor.OnClick = Bind(this, &TfrmQuenbrook::mni_StartStopMonitorClick);
    mni_ExitApp.OnClick = Bind(this, &TfrmQuenbrook::mni_ExitAppClick);
}

// The start-up sequence. An error leaves it at the step that raised it; the application's
// default error report shows it and the remaining steps are skipped.
void TfrmQuenbrook::FormCreate(TObject*)
{
    try {
        gAppVer = GetAppShortVersion();             // 1
        SetCaption(AppName + u" " + gAppVer);       // 2
        FindStoreRoots();                           // 3
        FillWxIdList(cbb_WxIDList);                 // 4
        cbb_WxIDList.SetItemIndex(0);
        OpenSettingsStore();                        // 5, 6, 7
        LoadSettings();                             // 8
        HandleAutoRunArgument();                    // 9
    } catch (...) {
        // What the window shows now is no choice of the user's: the close must not save it.
        NoteStartupEnd(ShownChoices(), false);
        throw;
    }
    NoteStartupEnd(ShownChoices(), true);
}

void TfrmQuenbrook::WndProc(TMessage& Message)
{
    switch (Message.Msg) {
    case WM_WATCHCHANGES:
        CheckArrivals();
        break;
    case WM_TIMER_:
        if (Message.WParam == kWatchTimer)
            ReviewWatch();
        else
            TForm::WndProc(Message);
        break;
    case WM_TIMECHANGE_:
        ReviewWatch();
        TForm::WndProc(Message);
        break;
    case WM_POWERBROADCAST_:
        WMPowerBroadcast(Message);
        break;
    case WM_SYSCOMMAND_:
        WMSysCommand(Message);
        break;
    case WM_QUERYENDSESSION_:
        WMQueryEndSession(Message);
        break;
    case WM_ENDSESSION_:
        WMEndSession(Message);
        break;
    default:
        TForm::WndProc(Message);
    }
}

void TfrmQuenbrook::FormMouseDown(TObject*, TMouseButton, int, int)
{
    DragWindow(Handle());
}

void TfrmQuenbrook::grp_SelecteYearMonthMouseDown(TObject*, TMouseButton, int, int)
{
    DragWindow(Handle());
}

void TfrmQuenbrook::lbl_AboutMouseEnter(TObject*)
{
    LinkHoverOn(lbl_About);
}

void TfrmQuenbrook::lbl_AboutMouseLeave(TObject*)
{
    LinkHoverOff(lbl_About);
}

void TfrmQuenbrook::lbl_AboutClick(TObject*)
{
    frmAbout->ShowModal();
}

void TfrmQuenbrook::btn_GetWxIDListMouseEnter(TObject*)
{
    TPopupMenu* menu = btn_GetWxIDList.PopupMenu();
    if (!menu)
        return;
    const Point corner = ClientToScreen(
        Point{btn_GetWxIDList.Left(), btn_GetWxIDList.Top() + btn_GetWxIDList.Height()});
    menu->Popup(corner.x, corner.y + 1);
}

void TfrmQuenbrook::ApplyTreeVisibility()
{
    tv_YearMonth.SetVisible(rb_CustomYearMonth.Checked());
}

void TfrmQuenbrook::rb_CurMonthClick(TObject*) { ApplyTreeVisibility(); }
void TfrmQuenbrook::rb_AllMonthsOfCurYearClick(TObject*) { ApplyTreeVisibility(); }
void TfrmQuenbrook::rb_LastYearMonthClick(TObject*) { ApplyTreeVisibility(); }
void TfrmQuenbrook::rb_AllYearMonthsClick(TObject*) { ApplyTreeVisibility(); }

void TfrmQuenbrook::rb_CustomYearMonthClick(TObject*)
{
    ApplyTreeVisibility();
    FillYearMonthTree();
}

void TfrmQuenbrook::cbb_WxIDListChange(TObject*)
{
    if (rb_CustomYearMonth.Checked())
        rb_CustomYearMonthClick(&rb_CustomYearMonth);
}

void TfrmQuenbrook::btn_AddAttributesClick(TObject*)
{
    BatchProgressView progress(*this);
    ChangeCheckedFilesAttrs(u"Add", progress);
}

void TfrmQuenbrook::btn_DelAttributesClick(TObject*)
{
    BatchProgressView progress(*this);
    ChangeCheckedFilesAttrs(u"Del", progress);
}
