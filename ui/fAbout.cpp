#include "ui/fAbout.h"

#include "common/uCommon.h"
#include "platform/Services.h"

TfrmAbout* frmAbout = nullptr;
const String kHomePageUrl = QUENBROOK_HOME_URL;

namespace {

const String kYaHei = u"微软雅黑";

TFont MakeFont(const String& name, int height, TColor color, bool bold = false)
{
    TFont font;
    font.Name = name;
    font.Height = height;
    font.Color = color;
    font.Style.Bold = bold;
    return font;
}

}  // namespace

TfrmAbout::TfrmAbout() : TForm(u"frmAbout")
{
    frmAbout = this;
    SetFont(MakeFont(u"Tahoma", 11, clWindowText));
    SetCaption(u"关于");
    SetClientSize(290, 350);
    BorderStyle = TBorderStyle::bsDialog;
    BorderIcons.Minimize = false;
    BorderIcons.Maximize = false;
    CenterOnScreen = true;
    SetColor(clBtnFace);
    OnCreate = Bind(this, &TfrmAbout::FormCreate);
    OnShow = Bind(this, &TfrmAbout::FormShow);
    OnMouseDown = Bind(this, &TfrmAbout::FormMouseDown);

    lbl_AppName.SetBounds(50, 19, 170, 22);
    lbl_AppName.SetCaption(u"Quenbrook");
    lbl_AppName.SetFont(MakeFont(kYaHei, 16, clGreen, true));

    lbl_AppVer.SetBounds(225, 25, 16, 13);
    lbl_AppVer.SetFont(MakeFont(u"Tahoma", 11, clBlue));

    lbl_AppFunction.SetBounds(74, 44, 143, 19);
    lbl_AppFunction.SetCaption(u"重设微信接收文件的属性");
    lbl_AppFunction.SetFont(MakeFont(kYaHei, 13, clPurple));

    grp_AppMainFunc.SetBounds(24, 81, 242, 144);
    grp_AppMainFunc.SetTabOrder(0);
    grp_AppMainFunc.OnMouseDown = OnMouseDown;

    lab_Introduction.SetBounds(19, 21, 204, 102);
    lab_Introduction.SetFont(MakeFont(kYaHei, 12, clWindowText));
    lab_Introduction.SetCaption(
        u"微信3.9之后\r\n接收到的文件统统被设置为只读属性\r\n给后续编辑徒添不少烦恼\r\n"
        u"本工具可重设微信接收到的文件的属性\r\n还可监视新接收的文件\r\n在第一时间把只读属性去掉");
    lab_Introduction.OnMouseDown = OnMouseDown;

    lbl_CopyLeft.SetBounds(43, 248, 204, 16);
    lbl_CopyLeft.SetCaption(u"Quenbrook 开发组 · 自由使用与分享");
    lbl_CopyLeft.SetFont(MakeFont(kYaHei, 11, clWindowText));

    lbl_QuorlLink.SetBounds(144, 268, 45, 16);
    lbl_QuorlLink.SetCaption(u"Quorl论坛");
    lbl_QuorlLink.SetFont(MakeFont(kYaHei, 11, clBlue));
    lbl_QuorlLink.OnClick = Bind(this, &TfrmAbout::lbl_QuorlLinkClick);
    lbl_QuorlLink.OnMouseEnter = Bind(this, &TfrmAbout::lbl_SiteLinkMouseEnter);
    lbl_QuorlLink.OnMouseLeave = Bind(this, &TfrmAbout::lbl_SiteLinkMouseLeave);

    lbl_CompileDay.SetBounds(196, 269, 50, 13);

    bbt_OK.SetBounds(97, 309, 96, 25);
    bbt_OK.SetTabOrder(1);
    bbt_OK.SetCaption(u"确定");
    bbt_OK.SetDefault(true);
    bbt_OK.SetModalResult(mrOk);
}

void TfrmAbout::FormCreate(TObject*)
{
    lbl_AppVer.SetCaption(GetAppShortVersion());
    lbl_CompileDay.SetCaption(u"2023.3.21");
}

void TfrmAbout::FormShow(TObject*)
{
    Screen.SetHintColor(clBlack);
}

void TfrmAbout::FormMouseDown(TObject*, TMouseButton, int, int)
{
    DragWindow(Handle());
}

void TfrmAbout::lbl_SiteLinkMouseEnter(TObject* Sender)
{
    if (auto* label = dynamic_cast<TControl*>(Sender))
        LinkHoverOn(*label);
}

void TfrmAbout::lbl_SiteLinkMouseLeave(TObject* Sender)
{
    if (auto* label = dynamic_cast<TControl*>(Sender))
        LinkHoverOff(*label);
}

void TfrmAbout::lbl_QuorlLinkClick(TObject* Sender)
{
    TForm* main = Application.MainForm();
    Platform().shell->Execute(main ? main->Handle() : 0, String(), kHomePageUrl);
    if (auto* label = dynamic_cast<TControl*>(Sender))
        label->SetFontColor(clPurple);
}
