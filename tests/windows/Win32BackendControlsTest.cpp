// The windows the backend creates: standard controls with the control's texts, places, styles,
// tab order, fonts and colours, and the cursor and hints that span all windows.
#include "tests/windows/Win32BackendFixture.h"

namespace {

// The mask must be there in full: WS_CAPTION is two bits, so a window with only one of them gives
// false. The negative checks below therefore pass one bit at a time, where "not all" and "none"
// mean the same.
bool HasStyle(HWND window, LONG_PTR bits) { return (GetWindowLongPtrW(window, GWL_STYLE) & bits) == bits; }

}  // namespace

// Each row also names the parent, so nesting is checked along with the texts: the radio buttons
// and the tree must be children of the group box's window, the others of the form's.
TEST_F(BackendTest, EveryControlIsAStandardWindowWithItsTextAtItsPlace)
{
    struct Case {
        const TControl* control;
        const TControl* parent;
        const wchar_t* windowClass;
        const wchar_t* text;  // nullptr: not compared
    };
    const TBackendTestForm& f = *form;
    const Case cases[] = {
        {&f.lbl_Name, &f, L"Static", L"名称"},
        {&f.cbb_Pick, &f, L"ComboBox", nullptr},
        {&f.btn_Go, &f, L"Button", L"执行"},
        {&f.chk_Flag, &f, L"Button", L"标志"},
        {&f.grp_Mode, &f, L"Button", L"模式"},
        {&f.rb_First, &f.grp_Mode, L"Button", L"第一"},
        {&f.rb_Second, &f.grp_Mode, L"Button", L"第二"},
        {&f.tv_Months, &f.grp_Mode, L"SysTreeView32", nullptr},
        {&f.spd_Watch, &f, L"Button", L"监视"},
        {&f.mmo_Scratch, &f, L"Edit", L"mmo_Scratch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(U8(c.control->Name()));
        const HWND window = H(*c.control);
        // The rest of the row asks this window for its class, parent, place and text, so a missing
        // window stops the test here.
        ASSERT_TRUE(IsWindow(window));
        // Window class names are case-insensitive in Windows, so the comparison ignores case too.
        EXPECT_EQ(_wcsicmp(ClassOf(window).c_str(), c.windowClass), 0) << U8(ClassOf(window));
        EXPECT_EQ(GetParent(window), H(*c.parent));
        const POINT place = PlaceOf(window);
        EXPECT_EQ(place.x, c.control->Left());
        EXPECT_EQ(place.y, c.control->Top());
        if (c.text) {
            EXPECT_EQ(U8(TextOf(window)), U8(c.text));
        }
    }
}

TEST_F(BackendTest, FormWindowHasTheClientSizeAndFrameItAsksFor)
{
    const HWND window = H(*form);
    EXPECT_EQ(ClassOf(window), L"TfrmBackendTest");
    EXPECT_EQ(U8(TextOf(window)), U8(u"后端测试"));
    // A client rectangle starts at 0,0, so right and bottom are the width and the height
    // themselves.
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 420);
    EXPECT_EQ(client.bottom, 320);
    EXPECT_TRUE(HasStyle(window, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX));
    EXPECT_FALSE(HasStyle(window, WS_MAXIMIZEBOX));
    EXPECT_FALSE(HasStyle(window, WS_THICKFRAME));
    EXPECT_FALSE(IsWindowVisible(window)) << "created hidden; the loop shows it";

    // Centred on the screen when first shown.
    ShowForm();
    RECT outer{};
    GetWindowRect(window, &outer);
    // Halving whole numbers may lose a pixel, hence the tolerance of 1. A window 427 wide on a
    // screen of 1920 starts at 746 and ends at 1173; its middle comes out as 959, the screen's as
    // 960.
    EXPECT_NEAR((outer.left + outer.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
    EXPECT_NEAR((outer.top + outer.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);
}

TEST_F(BackendTest, ComboShowsItsEntriesAndIsAsHighAsTheControl)
{
    const HWND combo = H(form->cbb_Pick);
    // CBS_DROPDOWNLIST is 3, the bits of CBS_SIMPLE and CBS_DROPDOWN together, so comparing the
    // full mask tells it from either of those.
    EXPECT_TRUE(HasStyle(combo, CBS_DROPDOWNLIST));
    ASSERT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 3);
    // CB_GETLBTEXT is given no buffer size: the array has to hold the entry and its terminator.
    // The count is asserted first because entry 2 is read.
    wchar_t entry[16] = {};
    SendMessageW(combo, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(entry));
    EXPECT_EQ(U8(std::wstring(entry)), U8(u"丙"));
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0);
    RECT closed{};
    // For a drop-down list this rectangle is the closed box, without the list that drops from it.
    GetWindowRect(combo, &closed);
    EXPECT_EQ(closed.bottom - closed.top, form->cbb_Pick.Height());

    // A new list from code replaces the old one and keeps no selection.
    form->cbb_Pick.ClearItems();
    form->cbb_Pick.AddItem(u"wxid_a");
    EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 1);
    // CB_ERR is the answer for "nothing selected". Entry 0 was selected before, so a selection
    // carried over to the new list would show here.
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR);
}

TEST_F(BackendTest, StylesFollowTheKindOfControl)
{
    EXPECT_TRUE(HasStyle(H(form->btn_Go), BS_DEFPUSHBUTTON)) << "the default button";
    EXPECT_TRUE(HasStyle(H(form->btn_Go), WS_TABSTOP));
    EXPECT_FALSE(HasStyle(H(form->spd_Watch), WS_TABSTOP)) << "a speed button is no tab stop";
    EXPECT_TRUE(HasStyle(H(form->lbl_Name), SS_NOTIFY)) << "labels report clicks";
    EXPECT_TRUE(HasStyle(H(form->mmo_Scratch), ES_MULTILINE));
    // Check boxes and radio buttons do not check themselves: the control owns the state.
    EXPECT_EQ(GetWindowLongPtrW(H(form->chk_Flag), GWL_STYLE) & BS_TYPEMASK, BS_CHECKBOX);
    // The button's type is a number in the low bits, not a set of flags, so it is masked out and
    // compared. A bit test would take BS_AUTOCHECKBOX (3) for BS_CHECKBOX (2).
    EXPECT_EQ(GetWindowLongPtrW(H(form->rb_First), GWL_STYLE) & BS_TYPEMASK, BS_RADIOBUTTON);
    EXPECT_EQ(SendMessageW(H(form->tv_Months), TVM_GETINDENT, 0, 0), 19);
    EXPECT_FALSE(HasStyle(H(form->tv_Months), TVS_EDITLABELS));
}

TEST_F(BackendTest, TabKeyWalksTheControlsInTabOrderIntoTheGroupBox)
{
    // The search for the next tab stop passes over hidden controls, so the form has to be on the
    // screen first.
    ShowForm();
    const HWND window = H(*form);
    // Of the radio buttons only the checked one is a tab stop.
    const std::vector<HWND> expected = {H(form->cbb_Pick), H(form->btn_Go),      H(form->chk_Flag),
                                        H(form->rb_First), H(form->tv_Months), H(form->mmo_Scratch)};
    // Starting from null gives the first tab stop. The search goes into a child window only when
    // that has WS_EX_CONTROLPARENT, so reaching rb_First after chk_Flag shows that the group box
    // lets it in.
    HWND at = GetNextDlgTabItem(window, nullptr, FALSE);
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(at, expected[i]) << U8(TextOf(at));
        at = GetNextDlgTabItem(window, at, FALSE);
    }
    EXPECT_EQ(at, expected.front()) << "and round again";

    // Checking the other radio button from code moves the tab stop with the check.
    form->rb_Second.SetChecked(true);
    EXPECT_FALSE(HasStyle(H(form->rb_First), WS_TABSTOP));
    EXPECT_TRUE(HasStyle(H(form->rb_Second), WS_TABSTOP));
}

TEST_F(BackendTest, FontsAreTheControlsOwnWithCharacterHeight)
{
    // The number is the character height in pixels. Windows marks that with a negative lfHeight,
    // so 11 here is expected as -11 below; a positive value would mean the height of the whole
    // cell.
    TFont bold{u"Tahoma", 11, {}, clBlue};
    bold.Style.Bold = true;
    form->btn_Go.SetFont(bold);
    TFont linkLook{u"Segoe UI", 10, {}, clWindowFrame};
    linkLook.Style.Italic = true;
    linkLook.Style.Underline = true;
    form->lbl_Name.SetFont(linkLook);

    struct Case {
        const TControl* control;
        const wchar_t* face;
        LONG height;
        LONG weight;
        bool italic;
        bool underline;
    };
    // The check box is given no font, so its row also shows that the fonts set on the other two
    // stay with them.
    const Case cases[] = {
        {&form->btn_Go, L"Tahoma", -11, FW_BOLD, false, false},
        {&form->lbl_Name, L"Segoe UI", -10, FW_NORMAL, true, true},
        {&form->chk_Flag, L"Segoe UI", -12, FW_NORMAL, false, false},  // the form's font
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(U8(c.control->Name()));
        const auto font = reinterpret_cast<HFONT>(SendMessageW(H(*c.control), WM_GETFONT, 0, 0));
        // WM_GETFONT answers null for a window still using the system font, which would leave
        // nothing to describe.
        ASSERT_NE(font, nullptr);
        LOGFONTW described{};
        ASSERT_NE(GetObjectW(font, sizeof(described), &described), 0);
        EXPECT_EQ(std::wstring(described.lfFaceName), c.face);
        EXPECT_EQ(described.lfHeight, c.height);
        EXPECT_EQ(described.lfWeight, c.weight);
        EXPECT_EQ(described.lfItalic != 0, c.italic);
        EXPECT_EQ(described.lfUnderline != 0, c.underline);
    }
}

TEST_F(BackendTest, LabelTakesTheSizeOfItsText)
{
    const HWND label = H(form->lbl_Name);
    // The size is taken before the caption changes, since the width depends on the system's text
    // measuring and only the growth can be expected.
    RECT before{};
    GetWindowRect(label, &before);
    form->lbl_Name.SetCaption(u"一个长得多的名称");
    RECT after{};
    GetWindowRect(label, &after);
    EXPECT_GT(after.right - after.left, before.right - before.left);
    EXPECT_EQ(PlaceOf(label).x, 10) << "it grows to the right";

    // Two lines are twice as high as one.
    const LONG oneLine = after.bottom - after.top;
    form->lbl_Name.SetCaption(u"第一行\r\n第二行");
    GetWindowRect(label, &after);
    EXPECT_GE(after.bottom - after.top, 2 * oneLine - 1);
}

TEST_F(BackendTest, LabelsAndButtonsPaintInTheirFontColourOnTheirOwnColour)
{
    struct Case {
        TColor font;
        TColor back;
        COLORREF text;
        COLORREF background;
    };
    // The rows mix fixed colours with system ones. The latter depend on the user's settings, so
    // the expected value is looked up with GetSysColor and not written as a number.
    const Case cases[] = {
        {clGreen, clBtnFace, RGB(0, 128, 0), GetSysColor(COLOR_BTNFACE)},
        {clBlue, clBtnFace, RGB(0, 0, 255), GetSysColor(COLOR_BTNFACE)},
        {clPurple, clBtnFace, RGB(128, 0, 128), GetSysColor(COLOR_BTNFACE)},
        {clWindowFrame, 0x00FFFFFF, GetSysColor(COLOR_WINDOWFRAME), RGB(255, 255, 255)},
    };
    // A label about to paint sends its parent WM_CTLCOLORSTATIC; the parent sets the colours in
    // the device context and returns the background brush. The test asks the same question itself,
    // so nothing has to be painted.
    HDC dc = GetDC(H(*form));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font);
        form->lbl_Name.SetFontColor(c.font);
        form->lbl_Name.SetColor(c.back);
        const auto brush = reinterpret_cast<HBRUSH>(
            SendMessageW(H(*form), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(H(form->lbl_Name))));
        ASSERT_NE(brush, nullptr);
        EXPECT_EQ(GetTextColor(dc), c.text);
        EXPECT_EQ(GetBkColor(dc), c.background);
        LOGBRUSH described{};
        GetObjectW(brush, sizeof(described), &described);
        EXPECT_EQ(described.lbColor, c.background);
    }
    // Inside the group box the box passes the question on to its control.
    form->rb_Second.SetFontColor(clBlue);
    // The question goes to the group box because that is the radio button's parent window, the one
    // it would ask when painting.
    SendMessageW(H(form->grp_Mode), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                 reinterpret_cast<LPARAM>(H(form->rb_Second)));
    EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 255));
    ReleaseDC(H(*form), dc);
}

TEST_F(BackendTest, HintsAreMultiLineToolsOfTheControlsThatShowThem)
{
    Win32Tooltip& tooltip = Win32FormPeer::FromHwnd(H(*form))->Tooltip();
    const HWND tip = tooltip.Hwnd();
    ASSERT_TRUE(IsWindow(tip));
    EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1) << "only the speed button shows a hint";
    // A tooltip with no width set answers -1 and shows its text on one line.
    EXPECT_GT(SendMessageW(tip, TTM_GETMAXTIPWIDTH, 0, 0), 0) << "what makes line breaks work";

    wchar_t text[80] = {};
    TTTOOLINFOW tool{};
    // This size leaves out the structure's last field, which older common controls do not know;
    // they refuse the full size.
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    // The owner's handle and the id together name the tool, and the id is the control's own window
    // handle. Both must match what the backend registered.
    tool.hwnd = H(*form);
    tool.uId = reinterpret_cast<UINT_PTR>(H(form->spd_Watch));
    tool.lpszText = text;
    SendMessageW(tip, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&tool));
    EXPECT_EQ(U8(std::wstring(text)), U8(u"第一行\r\n第二行"));

    form->chk_Flag.SetHint(u"勾选后", true);
    EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 2);
    form->chk_Flag.SetHint(u"勾选后", false);
    EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1) << "a hint not shown is no tool";

    Screen.SetHintColor(clBlack);
    // Two colours are tried in turn, since black alone could be the tooltip's default.
    EXPECT_EQ(static_cast<COLORREF>(SendMessageW(tip, TTM_GETTIPTEXTCOLOR, 0, 0)), RGB(0, 0, 0));
    Screen.SetHintColor(clGreen);
    EXPECT_EQ(static_cast<COLORREF>(SendMessageW(tip, TTM_GETTIPTEXTCOLOR, 0, 0)), RGB(0, 128, 0));
}

TEST_F(BackendTest, ScreenCursorOverridesEveryWindowOfTheProgram)
{
    // System cursors are shared: each load gives the same handle, so handles can be compared and
    // need no destroying.
    const HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
    const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    const TControl* over[] = {form, &form->btn_Go, &form->cbb_Pick, &form->tv_Months, &form->lbl_Name,
                              &form->grp_Mode};
    // WM_SETCURSOR carries the hit-test code in the low word and the mouse message in the high
    // word.
    const LPARAM hover = MAKELPARAM(HTCLIENT, WM_MOUSEMOVE);

    Screen.SetCursor(crHandPoint);
    for (const TControl* control : over) {
        SCOPED_TRACE(U8(control->Name()));
        // Putting the arrow back each round keeps the hand set by the previous window from passing
        // for this one's answer.
        SetCursor(arrow);
        const HWND window = H(*control);
        EXPECT_EQ(SendMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), hover), TRUE);
        EXPECT_EQ(GetCursor(), hand);
    }

    Screen.SetCursor(crDefault);
    // The hand is set by force so that the arrow found afterwards can only come from the button's
    // answer.
    SetCursor(hand);
    const HWND button = H(form->btn_Go);
    SendMessageW(button, WM_SETCURSOR, reinterpret_cast<WPARAM>(button), hover);
    EXPECT_EQ(GetCursor(), arrow) << "the window's own cursor again";
}
