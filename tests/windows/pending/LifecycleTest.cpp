/*
 * Moves the main window between the screen and the tray, with and without monitoring, ends the
 * program from the tray menu or by an end of session, and then checks the About box. System
 * commands are posted to the form's queue and take effect when Application.ProcessMessages runs,
 * while presses and menu choices go through the fixture's helpers. Results are read from the
 * controls and from what the platform p recorded: tasks, registry, files, watches and sent
 * messages. Each test calls Start, directly or through SetUpAndRun, before it touches F() or
 * frmAbout.
 */
#include "settings/AutoRun.h"
#include "tests/native/AppFixture.h"

class LifecycleTest : public AppTest {
protected:
    // The account has to exist before Start, because start-up fills the account list from the
    // folders on disk. Its 2024-05 folder is what btn_MonitorNewFiles then watches.
    void SetUpAndRun()
    {
        UseFileSavePath(base);
        AddAccount(u"wxid_a", {u"2024-05"});
        Start();
        RunLoop();
    }
    void SysCommand(std::uintptr_t command)
    {
        // Posting only queues the message; ProcessMessages delivers it, so a caller can check the
        // outcome as soon as this returns.
        p.windows.PostMsg(F().Handle(), 0x0112, command, 0);
        Application.ProcessMessages();
    }
    void Minimise() { SysCommand(0xF020); }

    struct State {
        bool shown;
        bool tray;
        bool monitoring;
    };
    // Hidden and minimised must go together: a form in the tray is both invisible and wsMinimized.
    // Monitoring shows in two places that must agree, the caption's suffix and the enabled tray
    // item. The item's check mark is left out because it does not follow monitoring.
    void ExpectState(const State& s)
    {
        EXPECT_EQ(F().Visible(), s.shown);
        EXPECT_EQ(F().WindowState() == TWindowState::wsMinimized, !s.shown);
        EXPECT_EQ(F().TrayIcon.Visible(), s.tray);
        EXPECT_EQ(U8(F().Caption()), s.monitoring ? "Quenbrook 1.0    [监视模式]" : "Quenbrook 1.0");
        EXPECT_EQ(F().mni_StartStopMonitor.Enabled(), s.monitoring);
    }
};

TEST_F(LifecycleTest, WindowAndMonitorStatesThroughTheirTransitions)
{
    SetUpAndRun();
    const State shown{true, false, false}, shownM{true, false, true}, tray{false, true, false}, trayM{false, true, true};
    ExpectState(shown);
    Press(F().btn_MonitorNewFiles);
    ExpectState(shownM);
    Minimise();
    ExpectState(trayM);
    Application.Guard([&] { F().TrayIcon.Click(); });
    ExpectState(shownM);
    EXPECT_EQ(p.windows.switchedTo.back(), F().Handle());
    Minimise();
    Choose(F().mni_StartStopMonitor);
    ExpectState(tray);
    // The mark starts unchecked and each choice flips it, so one choice leaves it checked although
    // monitoring has just stopped. Enabled, not Checked, tells whether the program is monitoring.
    EXPECT_TRUE(F().mni_StartStopMonitor.Checked()) << "the mark shows the last flip";
    Choose(F().mni_ShowMain);
    ExpectState(shown);
    // Two presses must start and stop again. Had the tray item left the button believing it was
    // still monitoring, the first press would stop and the second start, and the window would end
    // up in shownM.
    Press(F().btn_MonitorNewFiles);
    Press(F().btn_MonitorNewFiles);
    ExpectState(shown);
    Minimise();
    ExpectState(tray);
    EXPECT_FALSE(F().mni_StartStopMonitor.Enabled()) << "greyed in the tray while not monitoring";
}

TEST_F(LifecycleTest, OtherSystemCommandsOnlyTakeTheDefaultWay)
{
    SetUpAndRun();
    // The window is on screen here, so a handler that sent it to the tray on every system command,
    // not just on minimising, would fail both checks.
    SysCommand(0xF120);  // SC_RESTORE
    EXPECT_TRUE(F().Visible());
    EXPECT_FALSE(F().TrayIcon.Visible());
}

TEST_F(LifecycleTest, RightClickOnTheIconOpensTheTrayMenu)
{
    SetUpAndRun();
    Minimise();
    F().TrayIcon.RightClick(300, 400);
    EXPECT_EQ(p.backend.PopupCount(F().pm_Tray), 1);
    EXPECT_EQ(p.backend.LastPopupAt(F().pm_Tray).x, 300);
}

TEST_F(LifecycleTest, ExitFromTheTrayWritesEverythingWithoutShowingTheWindow)
{
    SetUpAndRun();
    F().chk_AutoRun.SetChecked(true);
    // Monitoring is switched on so that a watch is open when the program exits; otherwise the last
    // check, that no folder is still watched, would prove nothing.
    Press(F().btn_MonitorNewFiles);
    Minimise();
    Choose(F().mni_ExitApp);
    EXPECT_TRUE(F().Closed());
    EXPECT_TRUE(Application.Terminated());
    EXPECT_FALSE(F().Visible());
    EXPECT_EQ(p.tasks.tasks.count(kAutoRunTaskName), 1u);
    EXPECT_NE(BytesText(p.fs.Content(u"C:\\Program Files\\Quenbrook\\Quenbrook.ini")).find("AutoRun=1"),
              std::string::npos);
    EXPECT_TRUE(p.watches.OpenFolders().empty()) << "the watch ends with the program";
}

TEST_F(LifecycleTest, EndOfSessionLeavesAutorunAlone)
{
    SetUpAndRun();
    // The task and the Run value are markers: the ending session must neither rewrite nor remove
    // them, even with the autorun box unchecked.
    p.tasks.tasks[kAutoRunTaskName] = u"<Task/>";
    p.registry.PutString(RegistryRoot::LocalMachine, u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run",
                         u"Marlowen", u"old");
    F().chk_AutoRun.SetChecked(false);
    p.windows.PostMsg(F().Handle(), 0x0011, 0, 0);
    Application.ProcessMessages();
    EXPECT_EQ(U8(p.registry.Get(RegistryRoot::LocalMachine, u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run",
                                u"Marlowen")->text),
              "old");
    EXPECT_EQ(U8(p.tasks.tasks[kAutoRunTaskName]), "<Task/>");
    // AutoRun=0 in the file proves that the message did reach the code that saves settings, so the
    // untouched markers above are not the result of nothing having run.
    EXPECT_NE(BytesText(p.fs.Content(u"C:\\Program Files\\Quenbrook\\Quenbrook.ini")).find("AutoRun=0"),
              std::string::npos);
}

class AboutBoxTest : public AppTest {};

TEST_F(AboutBoxTest, LayoutAndTexts)
{
    Start();
    // Start-up has already created frmAbout, so its layout can be read without showing it.
    TfrmAbout& a = *frmAbout;
    EXPECT_EQ(U8(a.Caption()), "关于");
    EXPECT_EQ(a.ClientWidth(), 290);
    EXPECT_EQ(a.ClientHeight(), 350);
    EXPECT_EQ(a.BorderStyle, TBorderStyle::bsDialog);
    struct Row {
        TControl& control;
        int left, top, width, height;
        const char* font;
        int fontHeight;
        TColor color;
        bool bold;
    } rows[] = {
        {a.lbl_AppName, 50, 19, 170, 22, "微软雅黑", 16, clGreen, true},
        {a.lbl_AppVer, 225, 25, 16, 13, "Tahoma", 11, clBlue, false},
        {a.lbl_AppFunction, 74, 44, 143, 19, "微软雅黑", 13, clPurple, false},
        {a.grp_AppMainFunc, 24, 81, 242, 144, "Tahoma", 11, clWindowText, false},
        {a.lab_Introduction, 19, 21, 204, 102, "微软雅黑", 12, clWindowText, false},
        {a.lbl_CopyLeft, 43, 248, 204, 16, "微软雅黑", 11, clWindowText, false},
        {a.lbl_QuorlLink, 144, 268, 45, 16, "微软雅黑", 11, clBlue, false},
        {a.lbl_CompileDay, 196, 269, 50, 13, "Tahoma", 11, clWindowText, false},
        {a.bbt_OK, 97, 309, 96, 25, "Tahoma", 11, clWindowText, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(U8(r.control.Name()));
        EXPECT_EQ(r.control.Left(), r.left);
        EXPECT_EQ(r.control.Top(), r.top);
        EXPECT_EQ(r.control.Width(), r.width);
        EXPECT_EQ(r.control.Height(), r.height);
        EXPECT_EQ(U8(r.control.Font().Name), r.font);
        EXPECT_EQ(r.control.Font().Height, r.fontHeight);
        EXPECT_EQ(r.control.Font().Color, r.color);
        EXPECT_EQ(r.control.Font().Style.Bold, r.bold);
    }
    // A row's left and top count from the control's parent, so 19, 21 for this label is a place
    // inside the group box, not on the form.
    EXPECT_EQ(a.lab_Introduction.Parent(), &a.grp_AppMainFunc);
    EXPECT_EQ(U8(a.lab_Introduction.Caption()),
              "微信3.9之后\r\n接收到的文件统统被设置为只读属性\r\n给后续编辑徒添不少烦恼\r\n本工具可重设微信接收到的文件的属性\r\n还可监视新接收的文件\r\n在第一时间把只读属性去掉");
    EXPECT_EQ(U8(a.lbl_AppVer.Caption()), "1.0");
    EXPECT_EQ(U8(a.lbl_CompileDay.Caption()), "2023.3.21");
    EXPECT_EQ(U8(a.lbl_QuorlLink.Caption()), "Quorl论坛");
    EXPECT_FALSE(a.lbl_CopyLeft.Caption().empty());
    EXPECT_TRUE(a.bbt_OK.Default());
    EXPECT_EQ(U8(a.bbt_OK.Caption()), "确定");
}

TEST_F(AboutBoxTest, OkClosesWithResultOk)
{
    Start();
    bool pressed = false;
    // The handler runs inside ShowModal, so it must be set first. The result is read right after
    // the click, while the box is still up.
    frmAbout->OnShow = [&](TObject*) {
        frmAbout->bbt_OK.Click();
        pressed = frmAbout->ModalResult() == mrOk;
    };
    frmAbout->ShowModal();
    EXPECT_TRUE(pressed);
}

TEST_F(AboutBoxTest, LinkOpensThePageAndStaysVisited)
{
    Start();
    TfrmAbout& a = *frmAbout;
    a.lbl_QuorlLink.MouseEnter();
    EXPECT_EQ(Screen.Cursor(), crHandPoint);
    EXPECT_TRUE(a.lbl_QuorlLink.Font().Style.Italic && a.lbl_QuorlLink.Font().Style.Underline);
    Press(a.lbl_QuorlLink);
    // Leaving takes away the italic and underline of the hover but must not touch the colour,
    // which the click has turned from blue to purple.
    a.lbl_QuorlLink.MouseLeave();
    EXPECT_EQ(a.lbl_QuorlLink.Font().Style, TFontStyles{});
    ASSERT_EQ(p.shell.executed.size(), 1u);
    EXPECT_EQ(U8(p.shell.executed[0].verb), "");
    EXPECT_EQ(U8(p.shell.executed[0].file), U8(kHomePageUrl));
    // Shown twice, to prove that opening the box again does not set the link back to blue.
    for (int shown = 0; shown < 2; ++shown) {
        a.ShowModal();
        EXPECT_EQ(a.lbl_QuorlLink.Font().Color, clPurple);
    }
}

TEST_F(AboutBoxTest, HintsTurnBlackOnceShownAndDragging)
{
    Start();
    // The hint font belongs to the global Screen, so it is checked before the box is first opened;
    // without this, black afterwards could be mere default.
    EXPECT_NE(Screen.HintFont.Color, clBlack);
    Press(F().lbl_About);
    EXPECT_EQ(Screen.HintFont.Color, clBlack);
    // lbl_AppName is the control case: pressing it must send nothing, while the form, the group
    // box and the introduction each send one message to the form.
    struct Drag {
        TControl& where;
        bool moves;
    } drags[] = {{*frmAbout, true}, {frmAbout->grp_AppMainFunc, true}, {frmAbout->lab_Introduction, true},
                 {frmAbout->lbl_AppName, false}};
    for (const auto& d : drags) {
        p.windows.sent.clear();
        d.where.MouseDown(TMouseButton::mbLeft, 1, 1);
        EXPECT_EQ(p.windows.sent.size(), d.moves ? 1u : 0u) << U8(d.where.Name());
        // For a control that does not drag, the list is empty and has no first element to look at.
        if (d.moves) {
            EXPECT_EQ(p.windows.sent[0].window, frmAbout->Handle());
        }
    }
}
