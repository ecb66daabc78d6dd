#pragma once
// The main window: every control, component and menu item, and the handlers of its events.
#include <cstdint>
#include <memory>

#include "attrs/MonthWatch.h"
#include "platform/ComCtrls.h"
#include "platform/Forms.h"
#include "platform/Menus.h"
#include "platform/StdCtrls.h"

// The watch's word that the system has reported changes: it carries nothing, the changes wait in
// the watch.
constexpr std::uint32_t WM_WATCHCHANGES = WM_APP_ + 0x10;
// While watching, the calendar and the folders are looked at again on this timer.
constexpr std::uintptr_t kWatchTimer = 1;

struct SettingsChoices;

class TfrmQuenbrook : public TForm {
public:
    TfrmQuenbrook();

    // Controls, in the order they are added to their parents.
    TLabel lbl_SelectWxID{this, u"lbl_SelectWxID"};
    TComboBox cbb_WxIDList{this, u"cbb_WxIDList"};
    TButton btn_GetWxIDList{this, u"btn_GetWxIDList"};
    TGroupBox grp_SelecteYearMonth{this, u"grp_SelecteYearMonth"};
    TRadioButton rb_CurMonth{&grp_SelecteYearMonth, u"rb_CurMonth"};
    TRadioButton rb_AllMonthsOfCurYear{&grp_SelecteYearMonth, u"rb_AllMonthsOfCurYear"};
    TRadioButton rb_AllYearMonths{&grp_SelecteYearMonth, u"rb_AllYearMonths"};
    TRadioButton rb_CustomYearMonth{&grp_SelecteYearMonth, u"rb_CustomYearMonth"};
    TTreeView tv_YearMonth{&grp_SelecteYearMonth, u"tv_YearMonth"};
    TRadioButton rb_LastYearMonth{&grp_SelecteYearMonth, u"rb_LastYearMonth"};
    TMemo mmo_tmp{this, u"mmo_tmp"};
    TLabel lbl_FileAttributes{this, u"lbl_FileAttributes"};
    TCheckBox chk_ReadOnly{this, u"chk_ReadOnly"};
    TCheckBox chk_Archive{this, u"chk_Archive"};
    TCheckBox chk_Hide{this, u"chk_Hide"};
    TCheckBox chk_System{this, u"chk_System"};
    TCheckBox chk_AutoRun{this, u"chk_AutoRun"};
    TButton btn_AddAttributes{this, u"btn_AddAttributes"};
    TButton btn_DelAttributes{this, u"btn_DelAttributes"};
    TSpeedButton btn_MonitorNewFiles{this, u"btn_MonitorNewFiles"};
    TLabel lbl_About{this, u"lbl_About"};

    // Components.
    TFileOpenDialog FileOpenDialog{u"FileOpenDialog"};
    TPopupMenu pm_OperateFolder{u"pm_OperateFolder"};
    TMenuItem mni_OpenFolder{pm_OperateFolder, u"mni_OpenFolder", u"打开该账号下接收文件的最新文件夹"};
    TMenuItem mni_SelecteWeChatFiles{pm_OperateFolder, u"mni_SelecteWeChatFiles", u"选择 Wechat Files 文件夹所在路径"};
    TTrayIcon TrayIcon{u"TrayIcon"};
    TPopupMenu pm_Tray{u"pm_Tray"};
    TMenuItem mni_ShowMain{pm_Tray, u"mni_ShowMain", u"显示主界面"};
    TMenuItem mni_StartStopMonitor{pm_Tray, u"mni_StartStopMonitor", u"停止监视"};
    TMenuItem mni_ExitApp{pm_Tray, u"mni_ExitApp", u"退出程序"};

    // Event handlers.
    void FormCreate(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action);
    void FormMouseDown(TObject* Sender, TMouseButton Button, int X, int Y);
    void grp_SelecteYearMonthMouseDown(TObject* Sender, TMouseButton Button, int X, int Y);
    void lbl_AboutMouseEnter(TObject* Sender);
    void lbl_AboutMouseLeave(TObject* Sender);
    void lbl_AboutClick(TObject* Sender);
    void btn_GetWxIDListMouseEnter(TObject* Sender);
    void btn_GetWxIDListClick(TObject* Sender);
    void mni_OpenFolderClick(TObject* Sender);
    void mni_SelecteWeChatFilesClick(TObject* Sender);
    void btn_AddAttributesClick(TObject* Sender);
    void btn_DelAttributesClick(TObject* Sender);
    void btn_MonitorNewFilesClick(TObject* Sender);
    void rb_CurMonthClick(TObject* Sender);
    void rb_AllMonthsOfCurYearClick(TObject* Sender);
    void rb_LastYearMonthClick(TObject* Sender);
    void rb_AllYearMonthsClick(TObject* Sender);
    void rb_CustomYearMonthClick(TObject* Sender);
    void cbb_WxIDListChange(TObject* Sender);
    void tv_YearMonthClick(TObject* Sender);
    void TrayIconClick(TObject* Sender);
    void mni_ShowMainClick(TObject* Sender);
    void mni_StartStopMonitorClick(TObject* Sender);
    void mni_ExitAppClick(TObject* Sender);

    // Settings file.
    void SaveSettings();
    void LoadSettings();
    SettingsChoices ShownChoices() const;

    // The watch: a start by the user warns when this month's folder is missing, the logon start
    // waits for it.
    void StartMonitor(bool WaitForFolder);
    const MonthWatch* Watch() const { return FWatch.get(); }

    void WndProc(TMessage& Message) override;

private:
    void StopMonitor();
    void EndWatch();
    void ReviewWatch();
    void CheckArrivals();
    void ShowWatchState();
    void WMPowerBroadcast(TMessage& Message);
    void WMSysCommand(TMessage& Message);
    void WMQueryEndSession(TMessage& Message);
    void WMEndSession(TMessage& Message);
    void ApplyTreeVisibility();
    void Restore();

    std::unique_ptr<MonthWatch> FWatch;
    bool FCheckingArrivals = false;
};

extern TfrmQuenbrook* frmQuenbrook;
