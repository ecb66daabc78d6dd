// What the user does to the real windows comes back as the controls' own events, exactly once;
// what code sets goes into the windows and never comes back as an event.
#include "tests/windows/Win32BackendFixture.h"

#include "platform/win32/Win32TrayPeer.h"

namespace {

// Left button down and up at a point of a window's client area, as the mouse sends them.
void ClickAt(HWND window, int x, int y, WPARAM keys = 0)
{
    // Sent, not posted: the window has finished with each message before the next line runs.
    // MK_LBUTTON is in the first message only, because the flags tell which buttons are down after
    // the event.
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON | keys, MAKELPARAM(x, y));
    SendMessageW(window, WM_LBUTTONUP, keys, MAKELPARAM(x, y));
}

// Reads the mark in the window itself. The tests set it beside the control's own Checked() to see
// that the two agree.
bool Checked(HWND button) { return SendMessageW(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// Records what a pop-up menu is asked to do instead of showing it.
class RecordingMenu : public TPopupMenu::Peer {
public:
    // The points in the order of the calls. Show returns at once, so no menu loop waits for a user
    // and a test can send the request directly.
    std::vector<Point> shownAt;
    void Show(TPopupMenu&, int x, int y) override { shownAt.push_back(Point{x, y}); }
};

}  // namespace

TEST_F(BackendTest, ClickingARadioButtonChecksItUnchecksItsSiblingAndRunsOnClickOnce)
{
    ShowForm();
    int firstClicks = 0, secondClicks = 0;
    form->rb_First.OnClick = [&](TObject*) { ++firstClicks; };
    form->rb_Second.OnClick = [&](TObject*) { ++secondClicks; };

    // BM_CLICK acts as a press and a release. These buttons are not of the automatic kind, so the
    // marks read below were put there by the control and not by the window.
    SendMessageW(H(form->rb_Second), BM_CLICK, 0, 0);
    EXPECT_TRUE(form->rb_Second.Checked());
    EXPECT_FALSE(form->rb_First.Checked());
    EXPECT_TRUE(Checked(H(form->rb_Second)));
    EXPECT_FALSE(Checked(H(form->rb_First)));
    EXPECT_EQ(secondClicks, 1);
    EXPECT_EQ(firstClicks, 0);

    // The one already checked: nothing happens at all.
    SendMessageW(H(form->rb_Second), BM_CLICK, 0, 0);
    EXPECT_EQ(secondClicks, 1);
    EXPECT_TRUE(Checked(H(form->rb_Second)));

    // Checked from code: the windows follow, the handler runs once, as the control's rule says.
    form->rb_First.SetChecked(true);
    EXPECT_TRUE(Checked(H(form->rb_First)));
    EXPECT_FALSE(Checked(H(form->rb_Second)));
    EXPECT_EQ(firstClicks, 1);
    // Takes whatever is still queued, so that a late echo would be counted by the next line.
    Pump();
    EXPECT_EQ(firstClicks, 1) << "no echo from the window";
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(BackendTest, ClickingACheckBoxFlipsTheControlsStateAndTheWindowFollows)
{
    ShowForm();
    SendMessageW(H(form->chk_Flag), BM_CLICK, 0, 0);
    EXPECT_TRUE(form->chk_Flag.Checked());
    EXPECT_TRUE(Checked(H(form->chk_Flag)));
    SendMessageW(H(form->chk_Flag), BM_CLICK, 0, 0);
    EXPECT_FALSE(form->chk_Flag.Checked());
    EXPECT_FALSE(Checked(H(form->chk_Flag)));

    // Were this change echoed as a click, the box would flip once more and end unchecked.
    form->chk_Flag.SetChecked(true);
    Pump();
    EXPECT_TRUE(Checked(H(form->chk_Flag)));
    EXPECT_TRUE(form->chk_Flag.Checked()) << "setting it from code is not a click";
}

TEST_F(BackendTest, ComboSelectionFromCodeFiresNoChangeButTheUsersPickDoes)
{
    ShowForm();
    int changes = 0;
    form->cbb_Pick.OnChange = [&](TObject*) { ++changes; };
    const HWND combo = H(form->cbb_Pick);

    // Entry 1 of three is also the starting point for the arrow key below, which then has exactly
    // one entry left to go to.
    form->cbb_Pick.SetItemIndex(1);
    Pump();
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(changes, 0);

    // The user steps to the next entry with the arrow key: the box itself reports the change.
    SetFocus(combo);
    // One step down from 1 gives 2. The window changes its own selection here, so the control has
    // to learn the new index from the notification.
    SendMessageW(combo, WM_KEYDOWN, VK_DOWN, 0);
    Pump();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(form->cbb_Pick.ItemIndex(), 2);
    EXPECT_EQ(U8(form->cbb_Pick.Text()), U8(u"丙"));
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);
}

TEST_F(BackendTest, ButtonsRunOnClickAndTheSpeedButtonNeverTakesTheFocus)
{
    ShowForm();
    int goClicks = 0, watchClicks = 0;
    form->btn_Go.OnClick = [&](TObject*) { ++goClicks; };
    form->spd_Watch.OnClick = [&](TObject*) { ++watchClicks; };

    SendMessageW(H(form->btn_Go), BM_CLICK, 0, 0);
    EXPECT_EQ(goClicks, 1);

    // The focus is parked on another control first; a focus taken by the speed button would then
    // be seen.
    SetFocus(H(form->chk_Flag));
    ClickAt(H(form->spd_Watch), 10, 10);
    EXPECT_EQ(watchClicks, 1);
    EXPECT_EQ(GetFocus(), H(form->chk_Flag));

    // Pressed, then released outside: no click, as with any button.
    SendMessageW(H(form->spd_Watch), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    // The release is at x = 500 in the button's own coordinates, beyond even the form's client
    // width of 420.
    SendMessageW(H(form->spd_Watch), WM_LBUTTONUP, 0, MAKELPARAM(500, 10));
    EXPECT_EQ(watchClicks, 1);
    EXPECT_EQ(GetFocus(), H(form->chk_Flag));
}

TEST_F(BackendTest, EnterPressesTheDefaultButton)
{
    ShowForm();
    int goClicks = 0;
    form->btn_Go.OnClick = [&](TObject*) { ++goClicks; };
    SetFocus(H(form->chk_Flag));
    // Posted so that the key passes through the message loop like a typed one. Sent, it would go
    // straight to the check box's window procedure, and the loop could not turn it into a press of
    // the default button.
    PostMessageW(H(form->chk_Flag), WM_KEYDOWN, VK_RETURN, 0);
    Pump();
    EXPECT_EQ(goClicks, 1);
}

TEST_F(BackendTest, LabelReportsClicksMouseDownAndThePointerComingAndGoing)
{
    ShowForm();
    int clicks = 0, enters = 0, leaves = 0;
    std::vector<Point> downs;
    form->lbl_Name.OnClick = [&](TObject*) { ++clicks; };
    form->lbl_Name.OnMouseEnter = [&](TObject*) { ++enters; };
    form->lbl_Name.OnMouseLeave = [&](TObject*) { ++leaves; };
    form->lbl_Name.OnMouseDown = [&](TObject*, TMouseButton button, int x, int y) {
        EXPECT_EQ(button, TMouseButton::mbLeft);
        downs.push_back(Point{x, y});
    };

    ClickAt(H(form->lbl_Name), 3, 4);
    EXPECT_EQ(clicks, 1);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].x, 3);
    EXPECT_EQ(downs[0].y, 4);

    // The real pointer moves onto the label, about on it, and off it again.
    POINT on{5, 5};
    ClientToScreen(H(form->lbl_Name), &on);
    // The sent messages do not move the pointer, and Windows judges whether the mouse has left by
    // where the pointer really is. So it is placed on the label before they are sent.
    SetCursorPos(on.x, on.y);
    SendMessageW(H(form->lbl_Name), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    // A second move within the label must not count as another arrival: enters stays at 1.
    SendMessageW(H(form->lbl_Name), WM_MOUSEMOVE, 0, MAKELPARAM(6, 5));
    Pump();
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(leaves, 0);
    POINT off{300, 300};
    ClientToScreen(H(*form), &off);
    SetCursorPos(off.x, off.y);
    // The leaving is noticed by the system some time after the move, so the test polls: up to 50
    // turns of 20 ms, about a second, ending as soon as the event comes.
    for (int i = 0; i < 50 && leaves == 0; ++i) {
        Sleep(20);
        Pump();
    }
    EXPECT_EQ(leaves, 1);
    EXPECT_EQ(enters, 1);
}

TEST_F(BackendTest, MouseDownOnTheFreeAreaOfTheFormAndTheGroupBox)
{
    ShowForm();
    std::vector<std::pair<TObject*, Point>> downs;
    // One handler serves both, and the sender kept with each point tells whose area was pressed.
    auto record = [&](TObject* sender, TMouseButton, int x, int y) { downs.push_back({sender, Point{x, y}}); };
    form->OnMouseDown = record;
    form->grp_Mode.OnMouseDown = record;

    SendMessageW(H(*form), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 300));
    SendMessageW(H(*form), WM_LBUTTONUP, 0, MAKELPARAM(5, 300));
    // A group box normally lets the mouse through; this one takes it on its free area.
    POINT inside{100, 150};
    ClientToScreen(H(form->grp_Mode), &inside);
    // A hit test takes screen coordinates, hence the conversion above; the button message after it
    // takes client coordinates, so 100,150 goes in as it is.
    EXPECT_EQ(SendMessageW(H(form->grp_Mode), WM_NCHITTEST, 0, MAKELPARAM(inside.x, inside.y)), HTCLIENT);
    SendMessageW(H(form->grp_Mode), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(100, 150));

    // Two presses, two entries: the form's button-up adds none, and the right button on the group
    // box counts as well as the left.
    ASSERT_EQ(downs.size(), 2u);
    EXPECT_EQ(downs[0].first, form);
    EXPECT_EQ(downs[0].second.y, 300);
    EXPECT_EQ(downs[1].first, &form->grp_Mode);
    EXPECT_EQ(downs[1].second.x, 100);
}

TEST_F(BackendTest, ContextMenuOfAControlPopsUpAtThePointer)
{
    TPopupMenu menu(u"pm_Test");
    auto peer = std::make_unique<RecordingMenu>();
    // Taken before the peer is moved into the menu. The recorder then belongs to the menu and the
    // reference holds as long as the menu does.
    RecordingMenu& shown = *peer;
    menu.SetPeer(std::move(peer));
    form->btn_Go.SetPopupMenu(&menu);

    // The message carries screen coordinates, and they are expected in Show unchanged.
    SendMessageW(H(form->btn_Go), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(H(form->btn_Go)), MAKELPARAM(321, 123));
    ASSERT_EQ(shown.shownAt.size(), 1u);
    EXPECT_EQ(shown.shownAt[0].x, 321);
    EXPECT_EQ(shown.shownAt[0].y, 123);
    // The menu is local and ends before the form, so the button must let go of it here.
    form->btn_Go.SetPopupMenu(nullptr);
}

TEST_F(BackendTest, MemoTextGoesBothWaysWithoutEcho)
{
    const HWND memo = H(form->mmo_Scratch);
    form->mmo_Scratch.SetText(u"第一行\r\n第二行");
    EXPECT_EQ(U8(TextOf(memo)), U8(u"第一行\r\n第二行"));

    SendMessageW(memo, EM_SETSEL, 0, -1);
    // Replacing the selection makes the edit window report a change, as typing does. Setting the
    // text with WM_SETTEXT would not: a multi-line edit stays silent then.
    SendMessageW(memo, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(L"typed"));
    EXPECT_EQ(U8(form->mmo_Scratch.Text()), "typed");
}

TEST_F(BackendTest, PostedAndSentMessagesReachTheFormsWndProc)
{
    PostMessageW(H(*form), TBackendTestForm::kPrivateMessage, 7, 9);
    EXPECT_TRUE(form->privateMessages.empty()) << "posted: not before the loop takes it";
    Pump();
    ASSERT_EQ(form->privateMessages.size(), 1u);
    EXPECT_EQ(form->privateMessages[0].WParam, 7u);
    EXPECT_EQ(form->privateMessages[0].LParam, 9);

    // Sending waits for the handler, so what it leaves as the result comes back as the return
    // value.
    EXPECT_EQ(SendMessageW(H(*form), TBackendTestForm::kAnsweredMessage, 0, 0), 42) << "the handler's answer";
    // A message the form does not handle gets the system's default answer.
    EXPECT_EQ(SendMessageW(H(*form), WM_GETTEXTLENGTH, 0, 0), static_cast<LRESULT>(TextOf(H(*form)).size()));
}

TEST_F(BackendTest, MinimisingAWindowTheProgramHidFirstLeavesItHiddenAndMinimised)
{
    ShowForm();
    // The form hides itself in the course of the minimising, so the system finishes the command on
    // a window already hidden.
    form->hideOnMinimise = true;
    const HWND window = H(*form);
    SendMessageW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    Pump();
    EXPECT_FALSE(IsWindowVisible(window));
    // Being minimised and being visible are separate states of a window, so both checks can hold
    // at once.
    EXPECT_TRUE(IsIconic(window));
    EXPECT_FALSE(form->Visible());
    EXPECT_EQ(form->WindowState(), TWindowState::wsMinimized);
    EXPECT_EQ(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW, 0) << "the frame it had";

    // The program's way back: show it, then let the system restore and activate it.
    form->Show();
    SwitchToThisWindow(window, TRUE);
    Pump();
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_FALSE(IsIconic(window));
    EXPECT_EQ(form->WindowState(), TWindowState::wsNormal);
    RECT client{};
    GetClientRect(window, &client);
    // The same client size as before the trip: hiding and minimising must not change what the
    // window is restored to.
    EXPECT_EQ(client.right, 420);
    EXPECT_EQ(client.bottom, 320);
}

TEST_F(BackendTest, ClosingTheMainWindowRunsOnCloseAndEndsTheApplication)
{
    ShowForm();
    int closes = 0;
    form->OnClose = [&](TObject*, TCloseAction&) { ++closes; };
    SendMessageW(H(*form), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(Application.Terminated());
    EXPECT_FALSE(IsWindowVisible(H(*form)));
    // The loop sees the end and returns.
    backend.RunLoop();
}

TEST_F(BackendTest, AnErrorInAHandlerIsReportedAndTheNextMessageIsHandled)
{
    ShowForm();
    int clicks = 0;
    form->btn_Go.OnClick = [&](TObject*) {
        // Counted before the throw, so the count shows that the handler was entered and not that
        // it finished.
        ++clicks;
        throw EInOutError(u"磁盘已满");
    };
    SendMessageW(H(form->btn_Go), BM_CLICK, 0, 0);
    SendMessageW(H(form->btn_Go), BM_CLICK, 0, 0);
    EXPECT_EQ(clicks, 2);
    ASSERT_EQ(dialogs.boxes.size(), 2u);
    // The box adds a full stop to the exception's text.
    EXPECT_EQ(U8(dialogs.boxes[0].text), U8(u"磁盘已满."));
    // 0x10 is MB_ICONERROR; MB_OK is 0 and adds nothing.
    EXPECT_EQ(dialogs.boxes[0].flags, 0x10u);
}

class TModalTestForm : public TForm {
public:
    TModalTestForm() : TForm(u"frmModalTest")
    {
        SetCaption(u"关于");
        SetClientSize(200, 120);
        BorderStyle = TBorderStyle::bsDialog;
        bbt_OK.SetBounds(50, 80, 96, 25);
        bbt_OK.SetCaption(u"确定");
        bbt_OK.SetTabOrder(1);
        bbt_OK.SetDefault(true);
        // Clicking the button gives the form this result, and ShowModal returns it to the caller.
        bbt_OK.SetModalResult(mrOk);
        chk_Any.SetBounds(10, 10, 100, 17);
        chk_Any.SetTabOrder(0);
    }
    // Members are built before the constructor's body runs, which is why the body can already set
    // their bounds and captions.
    TCheckBox chk_Any{this, u"chk_Any"};
    TBitBtn bbt_OK{this, u"bbt_OK"};

    // A message in the private range, so it cannot be mistaken for one of the system's.
    static constexpr std::uint32_t kProbe = WM_USER_ + 20;
    std::vector<int> resultWhileOpen;
    // Starts as true, so it turns false only if a probe ran and found the main window disabled.
    bool ownerEnabledWhileOpen = true;

    void WndProc(TMessage& message) override
    {
        // A modal call returns only when the box is closed, so its state meanwhile has to be read
        // from inside. A queued probe does that and is not passed on; everything else goes to the
        // base class, which the window depends on.
        if (message.Msg == kProbe) {
            resultWhileOpen.push_back(ModalResult());
            ownerEnabledWhileOpen = IsWindowEnabled(reinterpret_cast<HWND>(Application.MainForm()->Handle())) != FALSE;
            return;
        }
        TForm::WndProc(message);
    }
};

TEST_F(BackendTest, ModalBoxEndsWithEnterNotEscapeAndDisablesItsOwnerMeanwhile)
{
    ShowForm();
    TModalTestForm* box = nullptr;
    Application.CreateForm(box);
    // The window exists before the box is shown, so messages can be queued for it ahead of
    // ShowModal.
    const HWND window = reinterpret_cast<HWND>(box->Handle());
    EXPECT_EQ(GetWindow(window, GW_OWNER), H(*form)) << "owned by the main window";
    EXPECT_TRUE(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);

    // What the user will type once the box is up, queued before it opens.
    PostMessageW(window, WM_KEYDOWN, VK_ESCAPE, 0);
    // The order matters: the probe is taken after Escape and before Enter, so mrNone in its record
    // shows that Escape was handled without ending the box.
    PostMessageW(window, TModalTestForm::kProbe, 0, 0);
    PostMessageW(window, WM_KEYDOWN, VK_RETURN, 0);
    // The queued Enter is what lets this call return; it waits until the box has a result.
    EXPECT_EQ(box->ShowModal(), mrOk);

    ASSERT_EQ(box->resultWhileOpen.size(), 1u);
    EXPECT_EQ(box->resultWhileOpen[0], mrNone) << "Escape does not close it";
    EXPECT_FALSE(box->ownerEnabledWhileOpen);
    // Being disabled lasts only as long as the box: afterwards the main window takes input again.
    EXPECT_TRUE(IsWindowEnabled(H(*form)));
    EXPECT_FALSE(IsWindowVisible(window));
}

TEST_F(BackendTest, PopupMenuReturnsTheChosenItemAndRunsItsClickAfterwards)
{
    ShowForm();
    TPopupMenu menu(u"pm_Test");
    TMenuItem first(menu, u"mni_First", u"第一项");
    TMenuItem second(menu, u"mni_Second", u"A&B");
    std::vector<std::string> clicked;
    first.OnClick = [&](TObject*) { clicked.push_back("first"); };
    second.OnClick = [&](TObject*) { clicked.push_back("second"); };

    // The menu's own loop takes the keys queued for it: down to the first item, down, Enter.
    PostMessageW(H(*form), WM_KEYDOWN, VK_DOWN, 0);
    PostMessageW(H(*form), WM_KEYDOWN, VK_DOWN, 0);
    PostMessageW(H(*form), WM_KEYDOWN, VK_RETURN, 0);
    // Popup stays in the menu's loop until the queued keys have chosen an item, so the click has
    // been run by the time it returns.
    menu.Popup(100, 100);
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked[0], "second");

    PostMessageW(H(*form), WM_KEYDOWN, VK_ESCAPE, 0);
    menu.Popup(100, 100);
    EXPECT_EQ(clicked.size(), 1u) << "nothing chosen, nothing run";
}

TEST_F(BackendTest, TrayIconTurnsItsMouseMessagesIntoClickAndMenu)
{
    TTrayIcon icon(u"TrayIcon");
    TPopupMenu menu(u"pm_Tray");
    auto peer = std::make_unique<RecordingMenu>();
    RecordingMenu& shown = *peer;
    menu.SetPeer(std::move(peer));
    icon.SetPopupMenu(&menu);
    int clicks = 0;
    icon.OnClick = [&](TObject*) { ++clicks; };

    // Declared after the icon and the menu, so it is destroyed before them.
    Win32TrayPeer tray(icon);
    ASSERT_TRUE(IsWindow(tray.Hwnd()));
    // The notification area reports through one private message: the icon's id comes first, and
    // the mouse message is in the last parameter. No icon needs to be on show to send it.
    SendMessageW(tray.Hwnd(), Win32TrayPeer::kCallbackMessage, 1, WM_LBUTTONUP);
    EXPECT_EQ(clicks, 1);

    // That message holds no position, so the menu's place can only come from the pointer, set here
    // to a known point.
    SetCursorPos(123, 45);
    SendMessageW(tray.Hwnd(), Win32TrayPeer::kCallbackMessage, 1, WM_RBUTTONUP);
    ASSERT_EQ(shown.shownAt.size(), 1u);
    EXPECT_EQ(shown.shownAt[0].x, 123);
    EXPECT_EQ(shown.shownAt[0].y, 45);
    EXPECT_EQ(clicks, 1);
}

// While a long piece of work runs, its turns of the queue drop what would start another piece of
// work afterwards: a click posted to a button, a command posted to the window (with or without
// the control's window), a context menu's request, the notification-area icon's clicks, posted
// or sent. Other posted messages wait for the loop, a close among them.
TEST_F(BackendTest, TheBusyPumpDropsClicksAndCommandsAndLeavesTheRestQueued)
{
    ShowForm();
    int goClicks = 0, watchClicks = 0, trayClicks = 0;
    form->btn_Go.OnClick = [&](TObject*) { ++goClicks; };
    form->spd_Watch.OnClick = [&](TObject*) { ++watchClicks; };
    TPopupMenu menu(u"pm_Test");
    auto peer = std::make_unique<RecordingMenu>();
    RecordingMenu& shown = *peer;
    menu.SetPeer(std::move(peer));
    form->btn_Go.SetPopupMenu(&menu);
    TTrayIcon icon(u"TrayIcon");
    icon.SetPopupMenu(&menu);
    icon.OnClick = [&](TObject*) { ++trayClicks; };
    Win32TrayPeer tray(icon);

    const HWND main = H(*form);
    const HWND go = H(form->btn_Go);
    // A button's command has its id in the low word and the notification code in the high word.
    const WPARAM goCommand = MAKEWPARAM(GetDlgCtrlID(go), BN_CLICKED);
    // The same set is posted twice, busy and idle. The idle round proves that each message would
    // have acted, so that zeros in the busy round mean something.
    const auto postAll = [&] {
        PostMessageW(go, BM_CLICK, 0, 0);
        PostMessageW(H(form->spd_Watch), BM_CLICK, 0, 0);
        PostMessageW(H(form->chk_Flag), BM_CLICK, 0, 0);
        PostMessageW(main, WM_COMMAND, goCommand, reinterpret_cast<LPARAM>(go));
        PostMessageW(main, WM_COMMAND, goCommand, 0);
        PostMessageW(go, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(go), MAKELPARAM(10, 10));
        PostMessageW(tray.Hwnd(), Win32TrayPeer::kCallbackMessage, 1, WM_LBUTTONUP);
        PostMessageW(tray.Hwnd(), Win32TrayPeer::kCallbackMessage, 1, WM_RBUTTONUP);
    };

    form->SetBusy(true);
    postAll();
    PostMessageW(main, TBackendTestForm::kPrivateMessage, 1, 2);
    // A sent message never enters the queue, so the pump cannot drop it: it has to be refused
    // where it is handled, while the form is busy.
    SendMessageW(tray.Hwnd(), Win32TrayPeer::kCallbackMessage, 1, WM_RBUTTONUP);
    real.busy.KeepAlive();
    EXPECT_TRUE(form->privateMessages.empty()) << "not handled inside the work";
    form->SetBusy(false);
    // Run after the busy state ends, so that a click merely put off would act now. The zeros below
    // show that the clicks were dropped.
    Pump();
    EXPECT_EQ(goClicks, 0);
    EXPECT_EQ(watchClicks, 0);
    EXPECT_FALSE(form->chk_Flag.Checked());
    EXPECT_EQ(trayClicks, 0);
    EXPECT_TRUE(shown.shownAt.empty());
    EXPECT_EQ(form->privateMessages.size(), 1u) << "handled by the loop after the work";

    // The same messages with no work running: each one is acted on.
    postAll();
    Pump();
    // Three for the one button: the posted click and the two commands, with and without its
    // window.
    EXPECT_EQ(goClicks, 3);
    EXPECT_EQ(watchClicks, 1);
    EXPECT_TRUE(form->chk_Flag.Checked());
    EXPECT_EQ(trayClicks, 1);
    // One request comes from the button's context menu and one from the icon's right button.
    EXPECT_EQ(shown.shownAt.size(), 2u);

    int closes = 0;
    form->OnClose = [&](TObject*, TCloseAction&) { ++closes; };
    // The window is still usable after the first round: it goes busy again and the close has to
    // wait until that ends.
    form->SetBusy(true);
    PostMessageW(main, WM_CLOSE, 0, 0);
    real.busy.KeepAlive();
    EXPECT_EQ(closes, 0);
    form->SetBusy(false);
    Pump();
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(Application.Terminated());
    // As the local menu is about to end and the form is not, the button's link to it is cut.
    form->btn_Go.SetPopupMenu(nullptr);
}
