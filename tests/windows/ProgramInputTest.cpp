// The real main window and About box driven by the keyboard and the mouse as the user drives
// them: keys go through the dialog manager of the program's message loop, mouse input through
// the system's input queue, so that the move loop of a drag runs as it does for the user.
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

}  // namespace

class ProgramInputTest : public ProgramTest {
protected:
    // A key pressed and released where the focus is; the loop's dialog manager sees it.
    void Key(UINT key, bool shift = false)
    {
        if (shift)
            Press(VK_SHIFT, true);
        Press(key, true);
        Press(key, false);
        if (shift)
            Press(VK_SHIFT, false);
        Pump();
    }
    static void Press(UINT key, bool down)
    {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = static_cast<WORD>(key);
        input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
        ::SendInput(1, &input, sizeof(input));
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
    TfrmQuenbrook& f = F();
    TRadioButton* const walk[] = {&f.rb_CurMonth, &f.rb_AllMonthsOfCurYear, &f.rb_LastYearMonth, &f.rb_AllYearMonths,
                                  &f.rb_CustomYearMonth};

    // Tab from the button before the group reaches the checked month button.
    ::SetFocus(Hwnd(f.btn_GetWxIDList));
    Key(VK_TAB);
    ASSERT_EQ(::GetFocus(), Hwnd(f.rb_CurMonth));

    // The arrow keys walk all five, in their order on the screen, and round again.
    for (int step = 1; step <= 5; ++step) {
        Key(VK_DOWN);
        const TControl& expected = *walk[step % 5];
        EXPECT_EQ(::GetFocus(), Hwnd(expected)) << "after " << step << " down: " << U8(expected.Name());
    }
    for (int step = 1; step <= 5; ++step) {
        Key(VK_UP);
        const TControl& expected = *walk[(5 - step) % 5];
        EXPECT_EQ(::GetFocus(), Hwnd(expected)) << "after " << step << " up: " << U8(expected.Name());
    }

    // Whichever of them is checked, Tab and Shift+Tab reach it, and only it.
    for (TRadioButton* checked : walk) {
        SCOPED_TRACE(U8(checked->Name()));
        checked->SetChecked(true);
        Pump();
        ::SetFocus(Hwnd(f.btn_GetWxIDList));
        Key(VK_TAB);
        EXPECT_EQ(::GetFocus(), Hwnd(*checked));
        ::SetFocus(Hwnd(f.chk_ReadOnly));
        Key(VK_TAB, true);
        if (f.tv_YearMonth.Visible())  // "指定年月" shows the tree, which follows the buttons
            Key(VK_TAB, true);
        EXPECT_EQ(::GetFocus(), Hwnd(*checked));
    }
    EXPECT_TRUE(dialogs.boxes.empty()) << Boxes();
}

TEST_F(ProgramInputTest, AfterADragByTheGroupBoxNothingHoldsTheMouseAndTheNextClickCounts)
{
    Start();
    Show();
    TfrmQuenbrook& f = F();
    struct Case {
        const char* what;
        TForm& form;
        const TControl& group;
        POINT freePoint;            // in the group box, clear of its controls
        const TControl& clickNext;  // what the next click must reach
    } const cases[] = {
        {"main window", f, f.grp_SelecteYearMonth, POINT{20, 150}, f.chk_Archive},
        {"About box", *frmAbout, frmAbout->grp_AppMainFunc, POINT{8, 10}, frmAbout->bbt_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.form.Show();
        ::SetForegroundWindow(Hwnd(c.form));
        Pump();
        const POINT before = TopLeftOf(Hwnd(c.form));

        DragBy(Hwnd(c.group), c.freePoint, POINT{40, 24});

        const POINT after = TopLeftOf(Hwnd(c.form));
        EXPECT_EQ(after.x - before.x, 40) << "the drag moves the window";
        EXPECT_EQ(after.y - before.y, 24);
        EXPECT_EQ(::GetCapture(), nullptr) << "held by " << U8(TextOf(::GetCapture()));

        ClickAt(CentreOf(Hwnd(c.clickNext)));
    }
    EXPECT_TRUE(f.chk_Archive.Checked()) << "the check box answered the click after the drag";
    EXPECT_TRUE(WindowChecked(f.chk_Archive));
    EXPECT_EQ(frmAbout->ModalResult(), mrOk) << "\"确定\" answered the click after the drag";
    EXPECT_TRUE(dialogs.boxes.empty()) << Boxes();
}
