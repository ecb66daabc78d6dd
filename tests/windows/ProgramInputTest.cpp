// The real main window and About box driven by the keyboard and the mouse as the user drives
// them: keys go through the dialog manager of the program's message loop (or the About box's),
// mouse input through the system's input queue, so that the move loop of a drag runs as it does
// for the user.
#include "tests/windows/ProgramFixture.h"

namespace {

POINT ScreenPointOf(HWND window, POINT client)
{
    ::ClientToScreen(window, &client);
    return client;
}

POINT CentreOf(HWND window)
{
    RECT client{};
    ::GetClientRect(window, &client);
    return ScreenPointOf(window, POINT{client.right / 2, client.bottom / 2});
}

void Mouse(POINT at, DWORD buttons)
{
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = ::MulDiv(at.x, 65535, ::GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = ::MulDiv(at.y, 65535, ::GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE | buttons;
    ::SendInput(1, &input, sizeof(input));
}

POINT TopLeftOf(HWND window)
{
    RECT rect{};
    ::GetWindowRect(window, &rect);
    return POINT{rect.left, rect.top};
}

// Steps run one a turn of a thread timer while a condition holds, by whichever message loop
// turns meanwhile; the timer ends with the object.
class TimedSteps {
public:
    TimedSteps(const std::vector<std::function<void()>>& steps, std::function<bool()> ready)
        : steps_(steps), ready_(std::move(ready))
    {
        current_ = this;
        timer_ = ::SetTimer(nullptr, 0, 150, &TimedSteps::Tick);
    }
    ~TimedSteps()
    {
        ::KillTimer(nullptr, timer_);
        current_ = nullptr;
    }
    TimedSteps(const TimedSteps&) = delete;
    TimedSteps& operator=(const TimedSteps&) = delete;

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        TimedSteps* self = current_;
        // A step's own turns of the loop may meet the next tick: steps do not overlap.
        if (!self || self->running_ || self->next_ >= self->steps_.size() || !self->ready_())
            return;
        self->running_ = true;
        self->steps_[self->next_++]();
        self->running_ = false;
    }

    static inline TimedSteps* current_ = nullptr;
    const std::vector<std::function<void()>>& steps_;
    std::function<bool()> ready_;
    std::size_t next_ = 0;
    bool running_ = false;
    UINT_PTR timer_ = 0;
};

}  // namespace

class ProgramInputTest : public ProgramTest {
protected:
    // A window of the program, named for a failure's message.
    std::string What(HWND window) const
    {
        if (!window)
            return "no window";
        if (window == F().Handle())
            return "the main window itself";
        if (window == about->Handle())
            return "the About box itself";
        return "the control " + std::to_string(::GetDlgCtrlID(window)) + " of " +
               (::GetParent(window) == about->Handle() ? "the About box" : "the main window");
    }

    // Pressed at a free point of the box, moved and released: the window follows.
    void DragBy(HWND box, POINT freePoint, POINT offset)
    {
        const POINT from = ScreenPointOf(box, freePoint);
        Mouse(from, 0);
        Mouse(from, MOUSEEVENTF_LEFTDOWN);
        Mouse(POINT{from.x + offset.x / 2, from.y + offset.y / 2}, 0);
        Mouse(POINT{from.x + offset.x, from.y + offset.y}, 0);
        Mouse(POINT{from.x + offset.x, from.y + offset.y}, MOUSEEVENTF_LEFTUP);
        Pump();
    }
    void ClickAt(POINT at)
    {
        Mouse(at, 0);
        Mouse(at, MOUSEEVENTF_LEFTDOWN);
        Mouse(at, MOUSEEVENTF_LEFTUP);
        Pump();
    }
};

TEST_F(ProgramInputTest, TheFiveMonthButtonsAreOneGroupForTabAndArrows)
{
    AddAccount(u"wxid_a", {u"2024-05"});
    Start();
    Show();
    const int walk[] = {rb_CurMonth, rb_AllMonthsOfCurYear, rb_LastYearMonth, rb_AllYearMonths, rb_CustomYearMonth};

    // Tab from the button before the group reaches the checked month button.
    ::SetFocus(Hwnd(btn_GetWxIDList));
    Key(VK_TAB);
    ASSERT_EQ(::GetFocus(), Hwnd(rb_CurMonth));

    // The arrow keys walk all five, in their order on the screen, and round again.
    for (int step = 1; step <= 5; ++step) {
        Key(VK_DOWN);
        EXPECT_EQ(::GetFocus(), Hwnd(walk[step % 5])) << "after " << step << " down: " << walk[step % 5];
    }
    for (int step = 1; step <= 5; ++step) {
        Key(VK_UP);
        EXPECT_EQ(::GetFocus(), Hwnd(walk[(5 - step) % 5])) << "after " << step << " up: " << walk[(5 - step) % 5];
    }

    // Whichever of them is checked, Tab and Shift+Tab reach it, and only it.
    for (const int checked : walk) {
        SCOPED_TRACE(checked);
        Click(checked);
        Pump();
        ::SetFocus(Hwnd(btn_GetWxIDList));
        Key(VK_TAB);
        EXPECT_EQ(::GetFocus(), Hwnd(checked));
        ::SetFocus(Hwnd(chk_ReadOnly));
        Key(VK_TAB, true);
        if (Visible(tv_YearMonth))  // "指定年月" shows the tree, which follows the buttons
            Key(VK_TAB, true);
        EXPECT_EQ(::GetFocus(), Hwnd(checked));
    }
    EXPECT_TRUE(dialogs.boxes.empty()) << Boxes();
}

// Tab walks the controls the user can reach in their tab order and comes round again; hidden
// controls, labels and the speed button are passed over.
TEST_F(ProgramInputTest, TabWalksTheMainWindowInItsTabOrder)
{
    AddAccount(u"wxid_a", {u"2024-05"});
    Start();
    Show();
    struct Case {
        const char* what;
        int monthButton;
        std::vector<int> order;
    } const cases[] = {
        {"this month", rb_CurMonth,
         {cbb_WxIDList, btn_GetWxIDList, rb_CurMonth, chk_ReadOnly, chk_Archive, chk_Hide, chk_System, chk_AutoRun,
          btn_AddAttributes, btn_DelAttributes}},
        {"custom months: the tree after the buttons", rb_CustomYearMonth,
         {cbb_WxIDList, btn_GetWxIDList, rb_CustomYearMonth, tv_YearMonth, chk_ReadOnly, chk_Archive, chk_Hide,
          chk_System, chk_AutoRun, btn_AddAttributes, btn_DelAttributes}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Click(c.monthButton);
        ::SetFocus(Hwnd(c.order.front()));
        for (std::size_t i = 1; i <= c.order.size(); ++i) {
            Key(VK_TAB);
            const int expected = c.order[i % c.order.size()];
            EXPECT_EQ(::GetFocus(), Hwnd(expected)) << "tab " << i << ": " << expected << ", got "
                                                    << ::GetDlgCtrlID(::GetFocus());
        }
        Key(VK_TAB, true);
        EXPECT_EQ(::GetFocus(), Hwnd(c.order.back())) << "Shift+Tab goes back";
    }
    EXPECT_TRUE(dialogs.boxes.empty()) << Boxes();
}

// The main window has no default button: Enter presses the push button the keyboard has reached,
// and on any other control it does nothing.
TEST_F(ProgramInputTest, EnterInTheMainWindowPressesOnlyTheFocusedButton)
{
    AddAccount(u"wxid_a");
    Start();
    Show();
    struct Case {
        const char* what;
        int tabbedFrom;  // Tab from here reaches the control Enter is pressed on
        int focused;
        bool pressed;  // the batch ran: its summary box came up
    } const cases[] = {
        {"添加指定属性", chk_AutoRun, btn_AddAttributes, true},
        {"删除指定属性", btn_AddAttributes, btn_DelAttributes, true},
        {"a check box", chk_Archive, chk_Hide, false},
        {"the account box", lbl_SelectWxID, cbb_WxIDList, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.boxes.clear();
        ::SetFocus(Hwnd(c.tabbedFrom));
        Key(VK_TAB);
        ASSERT_EQ(::GetFocus(), Hwnd(c.focused));
        const bool hideBefore = Checked(chk_Hide);
        Key(VK_RETURN);
        EXPECT_EQ(dialogs.boxes.size(), c.pressed ? 1u : 0u) << Boxes();
        EXPECT_EQ(Checked(chk_Hide), hideBefore);
        EXPECT_TRUE(::IsWindowVisible(F().Handle()));
    }
}

// A speed button is clicked without taking the focus, from the mouse and from code; pressed and
// released off it, it is no click.
TEST_F(ProgramInputTest, TheSpeedButtonNeverTakesTheFocus)
{
    AddAccount(u"wxid_a", {CurrentMonth().c_str()});
    Start();
    Show();
    const HWND button = Hwnd(btn_MonitorNewFiles);
    ::SetFocus(Hwnd(chk_Archive));

    ::SendMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    ::SendMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(500, 10));
    EXPECT_EQ(F().Watch(), nullptr) << "released off the button: no click";
    EXPECT_EQ(::GetCapture(), nullptr);

    ClickAt(CentreOf(button));
    EXPECT_NE(F().Watch(), nullptr) << "the click started the watch";
    EXPECT_EQ(::GetFocus(), Hwnd(chk_Archive));
    EXPECT_EQ(::GetCapture(), nullptr);

    ::SetFocus(button);
    EXPECT_EQ(::GetFocus(), Hwnd(chk_Archive)) << "focus given to it goes back";
    ClickSpeedButton(btn_MonitorNewFiles);
    EXPECT_EQ(F().Watch(), nullptr);
    EXPECT_EQ(::GetFocus(), Hwnd(chk_Archive));
    EXPECT_TRUE(dialogs.boxes.empty()) << Boxes();
}

// The About box is modal over the main window: only "确定" is a tab stop, Enter presses it,
// Escape does not close the box; afterwards the main window has its keyboard focus back where
// it was.
TEST_F(ProgramInputTest, TheAboutBoxEndsWithEnterNotEscapeAndGivesTheFocusBack)
{
    Start();
    Show();
    ::SetFocus(Hwnd(chk_Archive));
    const HWND box = about->Handle();
    bool ownerEnabledWhileOpen = true;
    int resultWhileOpen = -1;
    HWND focusWhileOpen = nullptr;
    HWND focusAfterTab = nullptr;
    bool openAfterEnter = false;
    // What the user does once the box is up, a step a turn of the timer; the program's loop runs
    // them. Should Enter fail, the last step ends the box as its button would.
    const std::vector<std::function<void()>> steps = {
        [&] {
            ownerEnabledWhileOpen = ::IsWindowEnabled(F().Handle()) != FALSE;
            focusWhileOpen = ::GetFocus();
            Key(VK_ESCAPE);
        },
        [&] {
            resultWhileOpen = about->ModalResult();
            Key(VK_TAB);
        },
        [&] {
            focusAfterTab = ::GetFocus();
            Key(VK_RETURN);
        },
        [&] {
            openAfterEnter = true;
            ::PostMessageW(about->Item(bbt_OK), BM_CLICK, 0, 0);
        },
    };
    TimedSteps run(steps, [&] { return ::IsWindowVisible(box) != FALSE; });
    // As the label reports the user's click on "关于".
    ::SendMessageW(F().Handle(), WM_COMMAND, MAKEWPARAM(lbl_About, STN_CLICKED),
                   reinterpret_cast<LPARAM>(Hwnd(lbl_About)));
    EXPECT_TRUE(PumpUntil([&] { return !about->Showing(); })) << "the box was not closed";

    EXPECT_FALSE(openAfterEnter) << "Enter did not close the box";
    EXPECT_FALSE(ownerEnabledWhileOpen) << "the main window takes no input meanwhile";
    EXPECT_EQ(focusWhileOpen, about->Item(bbt_OK)) << "focus on " << What(focusWhileOpen);
    EXPECT_EQ(resultWhileOpen, 0) << "Escape does not close it";
    EXPECT_EQ(focusAfterTab, about->Item(bbt_OK)) << "the only tab stop; focus on " << What(focusAfterTab);
    EXPECT_EQ(about->ModalResult(), IDOK) << "Enter pressed \"确定\"";
    EXPECT_FALSE(::IsWindowVisible(box));
    EXPECT_TRUE(::IsWindowEnabled(F().Handle()));
    EXPECT_EQ(::GetForegroundWindow(), F().Handle());
    EXPECT_EQ(::GetFocus(), Hwnd(chk_Archive)) << "the focus is where it was, not on " << What(::GetFocus());
    EXPECT_TRUE(dialogs.boxes.empty()) << Boxes();
}

TEST_F(ProgramInputTest, AfterADragByTheGroupBoxNothingHoldsTheMouseAndTheNextClickCounts)
{
    Start();
    Show();
    struct Case {
        const char* what;
        HWND window;
        HWND group;
        POINT freePoint;  // in the group box, clear of its controls
        HWND clickNext;   // what the next click must reach
    } const cases[] = {
        {"main window", F().Handle(), Hwnd(grp_SelecteYearMonth), POINT{20, 150}, Hwnd(chk_Archive)},
        {"About box", about->Handle(), about->Item(grp_AppMainFunc), POINT{8, 10}, about->Item(bbt_OK)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::ShowWindow(c.window, SW_SHOW);
        ::SetForegroundWindow(c.window);
        Pump();
        const POINT before = TopLeftOf(c.window);

        DragBy(c.group, c.freePoint, POINT{40, 24});

        const POINT after = TopLeftOf(c.window);
        EXPECT_EQ(after.x - before.x, 40) << "the drag moves the window";
        EXPECT_EQ(after.y - before.y, 24);
        EXPECT_EQ(::GetCapture(), nullptr) << "held by " << U8(TextOf(::GetCapture()));

        ClickAt(CentreOf(c.clickNext));
    }
    EXPECT_TRUE(Checked(chk_Archive)) << "the check box answered the click after the drag";
    EXPECT_EQ(about->ModalResult(), IDOK) << "\"确定\" answered the click after the drag";
    EXPECT_TRUE(dialogs.boxes.empty()) << Boxes();
}
