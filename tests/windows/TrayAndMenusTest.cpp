// Minimising to the notification area and coming back, the two pop-up menus, and the ways the
// program ends from there.
#include "settings/AutoRun.h"
#include "tests/windows/MemoryProgramFixture.h"
#include "ui/OneCopy.h"

namespace {

// Reads the captions by position, so the result keeps the menu's order and an item without text
// gives an empty string. The buffer holds 127 characters and the terminating null; a longer
// caption would be cut. For a handle that is no menu GetMenuItemCount gives -1, the loop does not
// run and the list is empty.
std::vector<std::string> MenuTexts(HMENU menu)
{
    std::vector<std::string> texts;
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        wchar_t text[128] = {};
        ::GetMenuStringW(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
        texts.push_back(ToUtf8(S(text)));
    }
    return texts;
}

}  // namespace

// The state checks compare the real window, the tray icon, the caption and the tray menu together,
// so a transition that updates only some of them fails.
class TrayAndMenusTest : public MemoryProgramTest {
protected:
    // The folder and the account are set up before Start, so that start-up already finds an
    // account to list and watch.
    void StartAndShow()
    {
        UseFileSavePath(base);
        AddAccount(u"wxid_a", {u"2024-05"});
        Start();
        Show();
    }
    // Sends the command that the title bar's minimise button gives, so the window's own handling
    // decides that it goes to the tray.
    void Minimise() { Post(WM_SYSCOMMAND, SC_MINIMIZE); }

    // What a transition should leave behind. Tests fill it by position: {false, true, true} is
    // hidden, with an icon, watching.
    struct State {
        bool shown;
        bool tray;
        bool monitoring;
    };
    // Being minimised is not a field of its own: a window in the tray must be both hidden and
    // iconic, a shown one neither. The caption's suffix and the enabled stop item both follow from
    // monitoring.
    void ExpectState(const State& s) const
    {
        EXPECT_EQ(::IsWindowVisible(F().Handle()) != FALSE, s.shown);
        EXPECT_EQ(::IsIconic(F().Handle()) != FALSE, !s.shown);
        EXPECT_EQ(F().Tray().Visible(), s.tray);
        EXPECT_EQ(U8(Caption()), s.monitoring ? "Quenbrook 1.0    [监视模式]" : "Quenbrook 1.0");
        EXPECT_EQ(MenuEnabled(F().TrayMenu(), mni_StartStopMonitor), s.monitoring);
    }

    // Where the pop-up menu came up while `open` ran; the menu is closed again at once.
    std::optional<POINT> MenuOpenedAt(const std::function<void()>& open)
    {
        // Stays empty when no menu comes up, which callers check before they use the point.
        std::optional<POINT> at;
        // A pop-up menu runs its own message loop, so `open` does not return while the menu is up.
        // The look must therefore be in place before the call, to measure the menu and end it from
        // inside.
        const LookFromInside look([&] {
            if (const HWND menu = ShownMenu()) {
                RECT rect{};
                ::GetWindowRect(menu, &rect);
                at = POINT{rect.left, rect.top};
            }
            ::EndMenu();
        });
        open();
        return at;
    }
};

TEST_F(TrayAndMenusTest, TheMenusAsTheyStart)
{
    StartAndShow();
    EXPECT_EQ(MenuTexts(F().OperateFolderMenu()),
              (std::vector<std::string>{"打开该账号下接收文件的最新文件夹", "选择 Wechat Files 文件夹所在路径"}));
    EXPECT_EQ(MenuTexts(F().TrayMenu()), (std::vector<std::string>{"显示主界面", "停止监视", "退出程序"}));
    EXPECT_FALSE(MenuEnabled(F().TrayMenu(), mni_StartStopMonitor));
    EXPECT_FALSE(MenuChecked(F().TrayMenu(), mni_StartStopMonitor));
    EXPECT_FALSE(F().Tray().Visible());
    EXPECT_TRUE(p.shell.icons.empty()) << "no icon in the notification area";
}

TEST_F(TrayAndMenusTest, WindowAndWatchStatesThroughTheirTransitions)
{
    StartAndShow();
    const State shown{true, false, false}, shownWatching{true, false, true}, tray{false, true, false},
        trayWatching{false, true, true};
    ExpectState(shown);
    ClickSpeedButton(btn_MonitorNewFiles);
    ExpectState(shownWatching);
    Minimise();
    ExpectState(trayWatching);
    EXPECT_EQ(p.shell.icons.size(), 1u) << "the icon is in the notification area";
    ClickTrayIcon();
    ExpectState(shownWatching);
    Minimise();
    // Stopping the watch from the tray menu must not bring the window back: only the monitoring
    // part of the state changes.
    Choose(mni_StartStopMonitor);
    ExpectState(tray);
    EXPECT_TRUE(MenuChecked(F().TrayMenu(), mni_StartStopMonitor)) << "the mark shows the last flip";
    Choose(mni_ShowMain);
    ExpectState(shown);
    // The same button starts and stops the watch, so two clicks end where they began.
    ClickSpeedButton(btn_MonitorNewFiles);
    ClickSpeedButton(btn_MonitorNewFiles);
    ExpectState(shown);
    Minimise();
    ExpectState(tray);
    EXPECT_FALSE(MenuEnabled(F().TrayMenu(), mni_StartStopMonitor)) << "greyed in the tray while not watching";
}

TEST_F(TrayAndMenusTest, OtherSystemCommandsTakeTheDefaultWay)
{
    StartAndShow();
    // Only the minimise command leads to the tray; a restore must neither hide the window nor add
    // an icon.
    Post(WM_SYSCOMMAND, SC_RESTORE);
    EXPECT_TRUE(::IsWindowVisible(F().Handle()));
    EXPECT_FALSE(F().Tray().Visible());
}

TEST_F(TrayAndMenusTest, ARightClickOnTheIconOpensTheTrayMenuWhereThePointerIs)
{
    StartAndShow();
    Minimise();
    ::SetCursorPos(300, 400);
    // The message is sent straight to the icon's window in the form the shell uses: the icon's id,
    // here 1, in wParam and the mouse message in lParam.
    const auto at = MenuOpenedAt([&] {
        ::SendMessageW(F().Tray().Hwnd(), Win32TrayIcon::kCallbackMessage, 1, WM_RBUTTONUP);
    });
    ASSERT_TRUE(at.has_value()) << "no menu came up";
    EXPECT_EQ(at->x, 300);
    EXPECT_EQ(at->y, 400);
}

// The pointer over "重新获取" opens the folder menu under the button, each time it comes.
TEST_F(TrayAndMenusTest, TheFolderMenuOpensUnderTheRefreshButtonEveryTime)
{
    StartAndShow();
    RECT button{};
    ::GetWindowRect(Hwnd(btn_GetWxIDList), &button);
    // Each turn is one visit of the pointer, a move in and a leave, so the second shows that the
    // first left nothing that blocks the menu.
    for (int time = 0; time < 2; ++time) {
        SCOPED_TRACE(time);
        const auto at = MenuOpenedAt([&] {
            ::SendMessageW(Hwnd(btn_GetWxIDList), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
        });
        ASSERT_TRUE(at.has_value()) << "no menu came up";
        EXPECT_EQ(at->x, button.left);
        // A window rectangle's bottom is the first row below the window, so one row stays free:
        // with a bottom of 60 the menu starts at 61.
        EXPECT_EQ(at->y, button.bottom + 1);
        ::SendMessageW(Hwnd(btn_GetWxIDList), WM_MOUSELEAVE, 0, 0);
    }
}

TEST_F(TrayAndMenusTest, ExitFromTheTrayWritesEverythingWithoutShowingTheWindow)
{
    StartAndShow();
    SetCheck(chk_AutoRun, true);
    ClickSpeedButton(btn_MonitorNewFiles);
    Minimise();
    Choose(mni_ExitApp);
    EXPECT_TRUE(F().Closed());
    Pump();
    EXPECT_TRUE(quit) << "the program ends";
    // count, unlike the index operator, does not add the entry it looks for.
    EXPECT_EQ(p.tasks.tasks.count(kAutoRunTaskName), 1u);
    EXPECT_NE(IniText().find("AutoRun=1"), std::string::npos) << IniText();
    EXPECT_TRUE(p.watches.OpenFolders().empty()) << "the watch ends with the program";
    EXPECT_TRUE(Boxes().empty()) << LastBoxText();
}

// The end of the session, as Windows sends it: asked, then told. When it ends, the user's choices
// are saved; the autorun entry, which only the close writes, stays as it was. One called off saves
// nothing and ends nothing.
TEST_F(TrayAndMenusTest, TheEndOfTheSessionSavesTheUsersChoicesAndLeavesAutorunAlone)
{
    const String runKey = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
    for (const bool ends : {false, true}) {
        SCOPED_TRACE(ends ? "the session ends" : "called off");
        // With the file gone, any text found later was written in this turn.
        p.fs.Remove(ini);
        StartAndShow();
        // Both autorun entries are planted after the start, with contents the program would not
        // write itself, so that a rewrite or a removal shows.
        p.tasks.tasks[kAutoRunTaskName] = u"<Task/>";
        p.registry.PutString(RegistryRoot::LocalMachine, runKey, u"Marlowen", u"old");
        SetCheck(chk_Hide, true);
        EXPECT_EQ(::SendMessageW(F().Handle(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
        EXPECT_EQ(IniText(), "") << "nothing is saved before the session is known to end";
        ::SendMessageW(F().Handle(), WM_ENDSESSION, ends, ENDSESSION_LOGOFF);
        if (ends) {
            EXPECT_NE(IniText().find("Hide=1"), std::string::npos) << IniText();
            // The box is not ticked, so the file says 0 while the planted task stays: saving the
            // choices does not touch the entry.
            EXPECT_NE(IniText().find("AutoRun=0"), std::string::npos) << IniText();
        } else {
            EXPECT_EQ(IniText(), "");
        }
        EXPECT_EQ(U8(p.registry.Get(RegistryRoot::LocalMachine, runKey, u"Marlowen")->text), "old");
        // Were the task removed, the index operator would give an empty text and the comparison
        // would fail.
        EXPECT_EQ(U8(p.tasks.tasks[kAutoRunTaskName]), "<Task/>");
        EXPECT_FALSE(F().Closed());
        EXPECT_TRUE(Boxes().empty()) << LastBoxText();
    }
}

// A later start of the program asks this copy to come forward: out of the notification area,
// shown, watching as it was.
TEST_F(TrayAndMenusTest, ALaterStartBringsTheWindowOutOfTheTray)
{
    StartAndShow();
    ClickSpeedButton(btn_MonitorNewFiles);
    Minimise();
    ExpectState({false, true, true});
    ASSERT_TRUE(AskFirstCopyForward(true, 0)) << "the window is found by its class, in an elevated copy";
    Pump();
    // Only the watch carries over; the window and the icon have changed places.
    ExpectState({true, false, true});
    EXPECT_TRUE(Boxes().empty()) << LastBoxText();
}

// One copy per session: a second start finds the first's mutex held, until the first has ended.
TEST(OneCopyTest, OnlyTheFirstStartOfTheSessionIsFirst)
{
    // Held by pointer so that the first copy can end in the middle of the test.
    auto first = std::make_unique<OneCopy>();
    EXPECT_TRUE(first->First());
    {
        // Its own scope ends it before the last check, because a named mutex lives until the last
        // handle to it is closed.
        const OneCopy second;
        EXPECT_FALSE(second.First());
    }
    first.reset();
    const OneCopy again;
    EXPECT_TRUE(again.First()) << "the first copy has ended";
}
