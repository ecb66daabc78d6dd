/*
 * Checks the main window as designed and how its controls react: the layout, the starting state,
 * the radio buttons, the account list, the year and month tree, the folder menu, dragging and the
 * About link. Accounts and their month folders are set up before Start, because start-up reads
 * them. A value set from code and the same change made through Press or Pick may fire different
 * events, and several tests rest on that difference. The tree is the shared state to watch:
 * entering the custom mode or picking an account within it builds the tree anew and drops its
 * marks.
 */
#include "tests/native/AppFixture.h"

class MainWindowTest : public AppTest {};

TEST_F(MainWindowTest, ControlsStandWhereTheLayoutPutsThem)
{
    Start();
    TfrmQuenbrook& f = F();
    // Left and top count from the parent, and tab numbers start again at 0 inside the group box. A
    // tab of -1 is expected for the three labels and for btn_MonitorNewFiles.
    struct Row {
        TControl& control;
        TControl* parent;
        int left, top, width, height, tab;
        const char* caption;
    } rows[] = {
        {f.lbl_SelectWxID, &f, 24, 16, 59, 15, -1, "选择微信ID"},
        {f.cbb_WxIDList, &f, 112, 13, 200, 23, 0, ""},
        {f.btn_GetWxIDList, &f, 318, 13, 76, 23, 1, "重新获取"},
        {f.grp_SelecteYearMonth, &f, 24, 56, 370, 241, 2, "修改在以下年月中接收到的文件"},
        {f.rb_CurMonth, &f.grp_SelecteYearMonth, 65, 44, 56, 17, 0, "本月"},
        {f.rb_AllMonthsOfCurYear, &f.grp_SelecteYearMonth, 65, 82, 97, 17, 1, "今年所有月份"},
        {f.rb_AllYearMonths, &f.grp_SelecteYearMonth, 65, 158, 73, 17, 4, "所有年月"},
        {f.rb_CustomYearMonth, &f.grp_SelecteYearMonth, 65, 196, 73, 17, 5, "指定年月"},
        {f.tv_YearMonth, &f.grp_SelecteYearMonth, 168, 28, 138, 200, 3, ""},
        {f.rb_LastYearMonth, &f.grp_SelecteYearMonth, 65, 120, 97, 17, 2, "最后一个年月"},
        {f.mmo_tmp, &f, 213, 248, 78, 21, 3, ""},
        {f.lbl_FileAttributes, &f, 37, 318, 96, 15, -1, "待修改的文件属性"},
        {f.chk_ReadOnly, &f, 153, 318, 50, 17, 4, "只读"},
        {f.chk_Archive, &f, 213, 318, 50, 17, 5, "存档"},
        {f.chk_Hide, &f, 273, 318, 50, 17, 6, "隐藏"},
        {f.chk_System, &f, 333, 318, 50, 17, 7, "系统"},
        {f.chk_AutoRun, &f, 37, 341, 85, 17, 8, "开机自启动"},
        {f.btn_AddAttributes, &f, 37, 379, 104, 25, 9, "添加指定属性"},
        {f.btn_DelAttributes, &f, 153, 379, 104, 25, 10, "删除指定属性"},
        {f.btn_MonitorNewFiles, &f, 269, 379, 125, 25, -1, "监视新接收的文件"},
        {f.lbl_About, &f, 11, 385, 20, 12, -1, "关于"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(U8(r.control.Name()));
        EXPECT_EQ(r.control.Parent(), r.parent);
        EXPECT_EQ(r.control.Left(), r.left);
        EXPECT_EQ(r.control.Top(), r.top);
        EXPECT_EQ(r.control.Width(), r.width);
        EXPECT_EQ(r.control.Height(), r.height);
        EXPECT_EQ(r.control.TabOrder(), r.tab);
        EXPECT_EQ(U8(r.control.Caption()), r.caption);
        // Compared by address, since a row holds a reference to the control itself. Just the three
        // action buttons are bold; a new bold control has to be added here as well as to the
        // table.
        const bool bold = &r.control == &f.btn_AddAttributes || &r.control == &f.btn_DelAttributes ||
                          &r.control == &f.btn_MonitorNewFiles;
        EXPECT_EQ(r.control.Font().Style.Bold, bold);
        // These two controls show hints, and their texts are checked after the loop; every other
        // row must have ShowHint off.
        const bool hinted = &r.control == &f.chk_AutoRun || &r.control == &f.btn_MonitorNewFiles;
        EXPECT_EQ(r.control.ShowHint(), hinted);
    }
    EXPECT_EQ(U8(f.chk_AutoRun.Hint()), "勾选后，下次开机时\r\n将监视当前账号下新接收的文件");
    EXPECT_EQ(U8(f.btn_MonitorNewFiles.Hint()), "针对本月文件夹下新接收到的所有文件\r\n如果设置了只读属性，将去除只读属性");
    EXPECT_EQ(U8(f.lbl_About.Font().Name), "Segoe UI");
    EXPECT_EQ(f.lbl_About.Font().Height, 10);
    EXPECT_TRUE(f.lbl_About.Font().Style.Underline);
    EXPECT_EQ(f.lbl_About.Font().Color, clWindowFrame);
    EXPECT_EQ(U8(f.mmo_tmp.Text()), "mmo_tmp");
    EXPECT_EQ(f.btn_GetWxIDList.PopupMenu(), &f.pm_OperateFolder);
}

TEST_F(MainWindowTest, DesignedStateAtStart)
{
    Start();
    TfrmQuenbrook& f = F();
    EXPECT_EQ(f.ClientWidth(), 419);
    EXPECT_EQ(f.ClientHeight(), 416);
    // Equal minimum and maximum keep the window at one size. They are larger than the client area
    // by 16 across (435 - 419) and 38 down (454 - 416), so a change to the client size has to be
    // carried over to them.
    EXPECT_EQ(f.MinWidth, 435);
    EXPECT_EQ(f.MaxWidth, 435);
    EXPECT_EQ(f.MinHeight, 454);
    EXPECT_EQ(f.MaxHeight, 454);
    EXPECT_FALSE(f.BorderIcons.Maximize);
    EXPECT_TRUE(f.BorderIcons.Minimize);
    EXPECT_TRUE(f.rb_CurMonth.Checked());
    // Read-only is the one attribute ticked by default. FaultStoreTest relies on it: its settings
    // file holds ReadOnly=0 and Hide=1, the reverse of this state, to show whether the file was
    // loaded.
    EXPECT_TRUE(f.chk_ReadOnly.Checked());
    EXPECT_FALSE(f.chk_Archive.Checked() || f.chk_Hide.Checked() || f.chk_System.Checked() || f.chk_AutoRun.Checked());
    EXPECT_FALSE(f.tv_YearMonth.Visible());
    EXPECT_FALSE(f.mmo_tmp.Visible());
    EXPECT_FALSE(f.TrayIcon.Visible());
    EXPECT_EQ(f.TrayIcon.PopupMenu(), &f.pm_Tray);
    EXPECT_FALSE(f.mni_StartStopMonitor.Enabled());
    EXPECT_FALSE(f.mni_StartStopMonitor.Checked());

    // The group box's children in the order they were added, which numbers the month modes.
    std::vector<std::string> names;
    for (TControl* child : f.grp_SelecteYearMonth.Controls())
        names.push_back(U8(child->Name()));
    // The tree takes a place in this order too, so rb_LastYearMonth is the sixth child although it
    // stands third from the top, at 120. Adding the controls in another order would renumber the
    // modes even if the window looked the same.
    EXPECT_EQ(names, (std::vector<std::string>{"rb_CurMonth", "rb_AllMonthsOfCurYear", "rb_AllYearMonths",
                                                "rb_CustomYearMonth", "tv_YearMonth", "rb_LastYearMonth"}));

    struct MenuRow {
        TPopupMenu& menu;
        std::vector<std::string> captions;
    } menus[] = {
        {f.pm_OperateFolder, {"打开该账号下接收文件的最新文件夹", "选择 Wechat Files 文件夹所在路径"}},
        {f.pm_Tray, {"显示主界面", "停止监视", "退出程序"}},
    };
    for (const auto& m : menus) {
        std::vector<std::string> captions;
        for (TMenuItem* item : m.menu.Items())
            captions.push_back(U8(item->Caption()));
        EXPECT_EQ(captions, m.captions);
    }
}

TEST_F(MainWindowTest, RadioButtonsFromCodeAndFromTheUser)
{
    Start();
    TfrmQuenbrook& f = F();
    int clicks = 0;
    // Assigning OnClick replaces the handler that was there, so from here on a click on this
    // button only counts.
    f.rb_AllYearMonths.OnClick = [&](TObject*) { ++clicks; };

    f.rb_AllYearMonths.SetChecked(true);  // from code: fires its click and unchecks the rest
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(f.rb_CurMonth.Checked());
    Press(f.rb_AllYearMonths);  // the one already checked: nothing runs
    EXPECT_EQ(clicks, 1);
    // The group box also holds the tree, so the cast picks out the radio buttons before counting.
    int checkedCount = 0;
    for (TControl* child : f.grp_SelecteYearMonth.Controls())
        if (auto* radio = dynamic_cast<TRadioButton*>(child))
            checkedCount += radio->Checked();
    EXPECT_EQ(checkedCount, 1);
}

TEST_F(MainWindowTest, ComboSelectionFromCodeFiresNoChange)
{
    UseFileSavePath(base);
    AddAccount(u"wxid_one");
    AddAccount(u"wxid_two");
    Start();
    int changes = 0;
    F().cbb_WxIDList.OnChange = [&](TObject*) { ++changes; };
    // Start-up selects the first account, so index 1 is a real change and the missing event is not
    // due to an unchanged selection. Code that selects an account must therefore do any follow-up
    // work itself.
    F().cbb_WxIDList.SetItemIndex(1);
    EXPECT_EQ(changes, 0);
    Pick(F().cbb_WxIDList, 0);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(U8(F().cbb_WxIDList.Text()), "wxid_one");
}

TEST_F(MainWindowTest, TreeShowsOnlyInTheCustomMode)
{
    UseFileSavePath(base);
    AddAccount(u"wxid_one", {u"2024-01"});
    Start();
    TfrmQuenbrook& f = F();
    Press(f.rb_CustomYearMonth);
    EXPECT_TRUE(f.tv_YearMonth.Visible());
    // One month folder gives two items: the month stands at index 1, below one item that comes
    // before it.
    ASSERT_EQ(f.tv_YearMonth.Count(), 2);
    f.tv_YearMonth.SetChecked(1, true);

    Press(f.rb_LastYearMonth);
    EXPECT_FALSE(f.tv_YearMonth.Visible());
    EXPECT_TRUE(f.tv_YearMonth.Checked(1)) << "hiding keeps the marks";

    // Coming from another mode, the press checks the button anew, which fires its click and builds
    // the tree again from the folders; the mark set before is lost.
    Press(f.rb_CustomYearMonth);
    EXPECT_TRUE(f.tv_YearMonth.Visible());
    EXPECT_FALSE(f.tv_YearMonth.Checked(1)) << "checking the mode again rebuilds the tree";
    f.tv_YearMonth.SetChecked(1, true);
    // The button is already checked, so no click is fired, the tree is not rebuilt and the mark
    // stays.
    Press(f.rb_CustomYearMonth);
    EXPECT_TRUE(f.tv_YearMonth.Checked(1)) << "a click on the checked mode rebuilds nothing";
}

TEST_F(MainWindowTest, PickingAnAccountRebuildsTheTreeOnlyInTheCustomMode)
{
    UseFileSavePath(base);
    AddAccount(u"wxid_one", {u"2024-01"});
    AddAccount(u"wxid_two", {u"2023-02", u"2023-03"});
    Start();
    TfrmQuenbrook& f = F();
    // The month mode is still rb_CurMonth here, so the tree has not been built at all and stays at
    // 0 items.
    Pick(f.cbb_WxIDList, 1);
    EXPECT_EQ(f.tv_YearMonth.Count(), 0) << "another mode: nothing else happens";

    Press(f.rb_CustomYearMonth);
    // wxid_two has two months, so 1 + 2 = 3 items; this also shows that the tree is built for the
    // account picked earlier, in the other mode.
    ASSERT_EQ(f.tv_YearMonth.Count(), 3);
    f.tv_YearMonth.SetChecked(2, true);
    // Within the custom mode the pick itself rebuilds the tree: 3 items become 2, and no mark from
    // the old account may carry over to the new one.
    Pick(f.cbb_WxIDList, 0);
    ASSERT_EQ(f.tv_YearMonth.Count(), 2);
    EXPECT_EQ(U8(f.tv_YearMonth.Item(1).text), "2024-01");
    EXPECT_FALSE(f.tv_YearMonth.Checked(1));
}

TEST_F(MainWindowTest, AboutLinkLookAndDragging)
{
    Start();
    TfrmQuenbrook& f = F();
    f.lbl_About.MouseEnter();
    EXPECT_EQ(Screen.Cursor(), crHandPoint);
    EXPECT_TRUE(f.lbl_About.Font().Style.Italic);
    EXPECT_TRUE(f.lbl_About.Font().Style.Underline);
    f.lbl_About.MouseLeave();
    EXPECT_EQ(Screen.Cursor(), crDefault);
    // The label is designed underlined, but leaving it clears the whole style, so after the first
    // hover it no longer looks as it did at start.
    EXPECT_EQ(f.lbl_About.Font().Style, TFontStyles{}) << "plain, not underlined as designed";

    struct Drag {
        TControl& where;
    } drags[] = {{f}, {f.grp_SelecteYearMonth}};
    for (const auto& d : drags) {
        p.windows.sent.clear();
        // captureReleases is a running total, so it is compared with a reading taken just before
        // the press, while the list of sent messages is emptied for each control.
        const int releases = p.windows.captureReleases;
        d.where.MouseDown(TMouseButton::mbRight, 5, 5);  // any button
        EXPECT_EQ(p.windows.captureReleases, releases + 1);
        ASSERT_EQ(p.windows.sent.size(), 1u);
        EXPECT_EQ(p.windows.sent[0].window, f.Handle()) << "the whole window moves";
        EXPECT_EQ(p.windows.sent[0].msg, 0xA1u);
        EXPECT_EQ(p.windows.sent[0].w, 2u);
        EXPECT_EQ(p.windows.sent[0].l, 0);
    }
}

TEST_F(MainWindowTest, FolderMenuOpensUnderTheRefreshButtonEveryTime)
{
    Start();
    TfrmQuenbrook& f = F();
    f.btn_GetWxIDList.MouseEnter();
    // Entering again without leaving must open the menu once more; a handler that opened it just
    // the first time would give a count of 1.
    f.btn_GetWxIDList.MouseEnter();
    EXPECT_EQ(p.backend.PopupCount(f.pm_OperateFolder), 2);
    // The button stands at 318, 13 and is 23 high, so its lower left corner is at 318, 36 in the
    // form. The menu opens one pixel below that, in screen coordinates.
    const Point expected = f.ClientToScreen(Point{318, 13 + 23});
    EXPECT_EQ(p.backend.LastPopupAt(f.pm_OperateFolder).x, expected.x);
    EXPECT_EQ(p.backend.LastPopupAt(f.pm_OperateFolder).y, expected.y + 1);
}

TEST_F(MainWindowTest, AboutBoxIsModal)
{
    Start();
    TfrmQuenbrook& f = F();
    bool shownModally = false;
    // InModal is read while the box is being shown, because by the time Press returns the box is
    // closed again, as the last check confirms.
    frmAbout->OnShow = [&](TObject*) { shownModally = frmAbout->InModal(); };
    Press(f.lbl_About);
    EXPECT_TRUE(shownModally);
    EXPECT_FALSE(frmAbout->Visible());
}
