// The real main window and About box as the entry creates them: standard controls with their
// texts at their places, the fixed frame, the caption with the version, the closed account box,
// labels sized to their texts, the hints, the way to the notification area and back, and the
// version texts of real executables.
#include "tests/windows/ProgramFixture.h"

#include <commctrl.h>

namespace {

String BesideTests(const String& name) { return ExtractFileDir(Win32Process().ExePath()) + u"\\" + name; }

bool HasStyle(HWND window, LONG_PTR bits) { return (::GetWindowLongPtrW(window, GWL_STYLE) & bits) == bits; }

// The window's top-left corner in the frame's window coordinates, or in its parent's client
// area for no frame.
POINT PlaceIn(HWND window, HWND frame)
{
    RECT rect{};
    ::GetWindowRect(window, &rect);
    POINT corner{rect.left, rect.top};
    if (frame) {
        RECT outer{};
        ::GetWindowRect(frame, &outer);
        return POINT{corner.x - outer.left, corner.y - outer.top};
    }
    ::MapWindowPoints(nullptr, ::GetParent(window), &corner, 1);
    return corner;
}

SIZE SizeOf(HWND window)
{
    RECT rect{};
    ::GetWindowRect(window, &rect);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

// The text's size in the window's font, as the system draws it.
SIZE TextSize(HWND window, const String& text)
{
    const HDC dc = ::GetDC(window);
    const HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(window, WM_GETFONT, 0, 0)));
    const std::wstring wide = W(text);
    RECT rect{};
    ::DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &rect, DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS);
    ::SelectObject(dc, old);
    ::ReleaseDC(window, dc);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

std::wstring ClassOf(HWND window)
{
    wchar_t name[64] = {};
    ::GetClassNameW(window, name, 64);
    return name;
}

struct TooltipSearch {
    HWND owner;
    HWND found;
};

// A callback of the system must carry the Windows calling convention: no lambda.
BOOL CALLBACK MatchTooltip(HWND window, LPARAM data)
{
    auto& search = *reinterpret_cast<TooltipSearch*>(data);
    if (::GetWindow(window, GW_OWNER) != search.owner || _wcsicmp(ClassOf(window).c_str(), TOOLTIPS_CLASSW) != 0)
        return TRUE;
    search.found = window;
    return FALSE;
}

// The hint window the program made for this window of its thread.
HWND TooltipOf(HWND owner)
{
    TooltipSearch search{owner, nullptr};
    ::EnumThreadWindows(::GetCurrentThreadId(), MatchTooltip, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace

TEST_F(ProgramTest, EveryControlOfTheMainWindowIsAStandardWindowWithItsTextAtItsPlace)
{
    Start();
    struct Case {
        const char* name;
        int id;
        int frame;  // the place is measured in the window's client area (0) or in this group box
        const wchar_t* windowClass;
        int left, top;
        const char16_t* text;  // nullptr: a control without a caption
    };
    const Case cases[] = {
        {"lbl_SelectWxID", lbl_SelectWxID, 0, L"Static", 24, 16, u"选择微信ID"},
        {"cbb_WxIDList", cbb_WxIDList, 0, L"ComboBox", 112, 13, nullptr},
        {"btn_GetWxIDList", btn_GetWxIDList, 0, L"Button", 318, 13, u"重新获取"},
        {"grp_SelecteYearMonth", grp_SelecteYearMonth, 0, L"Button", 24, 56, u"修改在以下年月中接收到的文件"},
        {"rb_CurMonth", rb_CurMonth, grp_SelecteYearMonth, L"Button", 65, 44, u"本月"},
        {"rb_AllMonthsOfCurYear", rb_AllMonthsOfCurYear, grp_SelecteYearMonth, L"Button", 65, 82, u"今年所有月份"},
        {"rb_AllYearMonths", rb_AllYearMonths, grp_SelecteYearMonth, L"Button", 65, 158, u"所有年月"},
        {"rb_CustomYearMonth", rb_CustomYearMonth, grp_SelecteYearMonth, L"Button", 65, 196, u"指定年月"},
        {"tv_YearMonth", tv_YearMonth, grp_SelecteYearMonth, L"SysTreeView32", 168, 28, nullptr},
        {"rb_LastYearMonth", rb_LastYearMonth, grp_SelecteYearMonth, L"Button", 65, 120, u"最后一个年月"},
        {"mmo_tmp", mmo_tmp, 0, L"Edit", 213, 248, u"mmo_tmp"},
        {"lbl_FileAttributes", lbl_FileAttributes, 0, L"Static", 37, 318, u"待修改的文件属性"},
        {"chk_ReadOnly", chk_ReadOnly, 0, L"Button", 153, 318, u"只读"},
        {"chk_Archive", chk_Archive, 0, L"Button", 213, 318, u"存档"},
        {"chk_Hide", chk_Hide, 0, L"Button", 273, 318, u"隐藏"},
        {"chk_System", chk_System, 0, L"Button", 333, 318, u"系统"},
        {"chk_AutoRun", chk_AutoRun, 0, L"Button", 37, 341, u"开机自启动"},
        {"btn_AddAttributes", btn_AddAttributes, 0, L"Button", 37, 379, u"添加指定属性"},
        {"btn_DelAttributes", btn_DelAttributes, 0, L"Button", 153, 379, u"删除指定属性"},
        {"btn_MonitorNewFiles", btn_MonitorNewFiles, 0, L"Button", 269, 379, u"监视新接收的文件"},
        {"lbl_About", lbl_About, 0, L"Static", 11, 385, u"关于"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HWND control = Hwnd(c.id);
        ASSERT_TRUE(::IsWindow(control));
        EXPECT_EQ(_wcsicmp(ClassOf(control).c_str(), c.windowClass), 0) << U8(S(ClassOf(control)));
        EXPECT_TRUE(::IsChild(F().Handle(), control));
        const POINT place = PlaceIn(control, c.frame ? Hwnd(c.frame) : nullptr);
        EXPECT_EQ(place.x, c.left);
        EXPECT_EQ(place.y, c.top);
        if (c.text) {
            EXPECT_EQ(U8(TextOf(control)), U8(c.text));
        }
    }

    // Hidden until the custom mode or the settings file need them.
    EXPECT_FALSE(Visible(tv_YearMonth));
    EXPECT_FALSE(Visible(mmo_tmp));
    EXPECT_TRUE(Checked(rb_CurMonth));
    EXPECT_TRUE(Checked(chk_ReadOnly));
    for (const int box : {chk_Archive, chk_Hide, chk_System, chk_AutoRun})
        EXPECT_FALSE(Checked(box)) << box;
    EXPECT_TRUE(HasStyle(Hwnd(cbb_WxIDList), CBS_DROPDOWNLIST));
    EXPECT_TRUE(dialogs.boxes.empty()) << Boxes();
}

TEST_F(ProgramTest, MainWindowHasItsFixedFrameAndTheVersionInItsCaption)
{
    Start();
    const HWND window = F().Handle();
    ASSERT_TRUE(::IsWindow(window));
    EXPECT_EQ(ClassOf(window), L"TfrmQuenbrook");
    EXPECT_FALSE(::IsWindowVisible(window)) << "created hidden; the loop shows it";

    // This test program carries no version record, so the caption's "1.0" is the fallback.
    EXPECT_EQ(GetFileVersionText(Win32Process().ExePath()), u"");
    EXPECT_EQ(gAppVer, u"1.0");
    EXPECT_EQ(U8(Caption()), "Quenbrook 1.0");

    EXPECT_TRUE(HasStyle(window, WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX));
    EXPECT_FALSE(HasStyle(window, WS_MAXIMIZEBOX));
    EXPECT_FALSE(HasStyle(window, WS_THICKFRAME));

    Show();
    RECT outer{};
    ::GetWindowRect(window, &outer);
    EXPECT_EQ(outer.right - outer.left, 435);
    EXPECT_EQ(outer.bottom - outer.top, 454);
    // A thinner frame than the layout was made for leaves more room inside, never less.
    RECT client{};
    ::GetClientRect(window, &client);
    EXPECT_GE(client.right, 419);
    EXPECT_GE(client.bottom, 416);

    // Asked to grow, it keeps its size.
    ::SetWindowPos(window, nullptr, 0, 0, 600, 600, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::GetWindowRect(window, &outer);
    EXPECT_EQ(outer.right - outer.left, 435);
    EXPECT_EQ(outer.bottom - outer.top, 454);
}

TEST_F(ProgramTest, AboutBoxIsCreatedHiddenWithTheShortVersion)
{
    Start();
    ASSERT_NE(about, nullptr);
    const HWND box = about->Handle();
    ASSERT_TRUE(::IsWindow(box));
    EXPECT_EQ(ClassOf(box), L"TfrmAbout");
    EXPECT_FALSE(::IsWindowVisible(box));
    EXPECT_EQ(U8(TextOf(box)), U8(u"关于"));
    EXPECT_EQ(U8(TextOf(about->Item(lbl_AppVer))), "1.0");
    EXPECT_EQ(U8(TextOf(about->Item(bbt_OK))), U8(u"确定"));
    EXPECT_TRUE(HasStyle(about->Item(bbt_OK), BS_DEFPUSHBUTTON)) << "the default button";
    EXPECT_EQ(::GetWindow(box, GW_OWNER), F().Handle()) << "owned by the main window";
}

// Each control draws in its own font, given by character height, and labels in their own colour
// on the button face: the window asks each label's colours as the system paints it.
TEST_F(ProgramTest, ControlsDrawInTheirFontsAndLabelsInTheirColours)
{
    Start();
    const COLORREF text = ::GetSysColor(COLOR_WINDOWTEXT);
    struct Case {
        const char* name;
        HWND window;
        const wchar_t* face;
        LONG height;
        bool bold, underline;
        COLORREF colour;  // of a label's text; CLR_NONE for no label
    } const cases[] = {
        {"chk_ReadOnly", Hwnd(chk_ReadOnly), L"Segoe UI", 12, false, false, CLR_NONE},
        {"lbl_SelectWxID", Hwnd(lbl_SelectWxID), L"Segoe UI", 12, false, false, text},
        {"btn_AddAttributes", Hwnd(btn_AddAttributes), L"Segoe UI", 12, true, false, CLR_NONE},
        {"btn_MonitorNewFiles", Hwnd(btn_MonitorNewFiles), L"Segoe UI", 12, true, false, CLR_NONE},
        {"lbl_About", Hwnd(lbl_About), L"Segoe UI", 10, false, true, ::GetSysColor(COLOR_WINDOWFRAME)},
        {"lbl_AppName", about->Item(lbl_AppName), L"微软雅黑", 16, true, false, RGB(0, 128, 0)},
        {"lbl_AppVer", about->Item(lbl_AppVer), L"Tahoma", 11, false, false, RGB(0, 0, 255)},
        {"lbl_AppFunction", about->Item(lbl_AppFunction), L"微软雅黑", 13, false, false, RGB(128, 0, 128)},
        {"lab_Introduction", about->Item(lab_Introduction), L"微软雅黑", 12, false, false, text},
        {"lbl_CopyLeft", about->Item(lbl_CopyLeft), L"微软雅黑", 11, false, false, text},
        {"lbl_QuorlLink", about->Item(lbl_QuorlLink), L"微软雅黑", 11, false, false, RGB(0, 0, 255)},
        {"bbt_OK", about->Item(bbt_OK), L"Tahoma", 11, false, false, CLR_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto font = reinterpret_cast<HFONT>(::SendMessageW(c.window, WM_GETFONT, 0, 0));
        ASSERT_NE(font, nullptr);
        LOGFONTW described{};
        ASSERT_NE(::GetObjectW(font, sizeof(described), &described), 0);
        EXPECT_EQ(U8(S(described.lfFaceName)), U8(S(c.face)));
        EXPECT_EQ(described.lfHeight, -c.height) << "a character height, not a cell height";
        EXPECT_EQ(described.lfWeight >= FW_BOLD, c.bold);
        EXPECT_EQ(described.lfUnderline != 0, c.underline);
        EXPECT_FALSE(described.lfItalic);
        if (c.colour == CLR_NONE)
            continue;
        const HWND parent = ::GetParent(c.window);
        const HDC dc = ::GetDC(parent);
        const auto brush = reinterpret_cast<HBRUSH>(::SendMessageW(parent, WM_CTLCOLORSTATIC,
                                                                   reinterpret_cast<WPARAM>(dc),
                                                                   reinterpret_cast<LPARAM>(c.window)));
        EXPECT_EQ(::GetTextColor(dc), c.colour);
        EXPECT_EQ(::GetBkColor(dc), ::GetSysColor(COLOR_BTNFACE));
        LOGBRUSH background{};
        ::GetObjectW(brush, sizeof(background), &background);
        EXPECT_EQ(background.lbColor, ::GetSysColor(COLOR_BTNFACE));
        ::ReleaseDC(parent, dc);
    }
}

// The closed drop-down list is as high as its row in the layout, whatever the system's own
// height for its font would be; the list it opens is the taller part.
TEST_F(ProgramTest, TheAccountBoxClosedIsAsHighAsTheLayoutSays)
{
    AddAccount(u"wxid_a");
    AddAccount(u"wxid_b");
    Start();
    Show();
    RECT closed{};
    ::GetWindowRect(Hwnd(cbb_WxIDList), &closed);
    EXPECT_EQ(closed.bottom - closed.top, 23);
    EXPECT_EQ(closed.right - closed.left, 200);
    RECT dropped{};
    ::SendMessageW(Hwnd(cbb_WxIDList), CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    EXPECT_GT(dropped.bottom - dropped.top, 23) << "room for the entries";
}

// A label is as large as its text in its font: a longer version text grows the label to the
// right, a second line makes it twice as high.
TEST_F(ProgramTest, ALabelTakesTheSizeOfItsText)
{
    Start();
    const HWND label = about->Item(lbl_AppVer);
    const POINT place = PlaceIn(label, nullptr);
    const SIZE before = SizeOf(label);
    EXPECT_EQ(before.cx, TextSize(label, TextOf(label)).cx) << "sized to \"1.0\" when it was made";

    SetLabelText(label, u"1.0 一个长得多的版本");
    const SIZE longer = SizeOf(label);
    EXPECT_GT(longer.cx, before.cx);
    EXPECT_EQ(longer.cx, TextSize(label, TextOf(label)).cx);
    EXPECT_EQ(PlaceIn(label, nullptr).x, place.x) << "it grows to the right";

    SetLabelText(label, u"第一行\r\n第二行");
    EXPECT_GE(SizeOf(label).cy, 2 * longer.cy - 1);
}

// Only chk_AutoRun and btn_MonitorNewFiles show hints, each as two lines; the About box shown
// once makes the hints black.
TEST_F(ProgramTest, TheTwoHintsAreToolsOfTheirControlsAndTurnBlackAfterTheAboutBox)
{
    Start();
    Show();
    const HWND tip = TooltipOf(F().Handle());
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(::SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 2);
    EXPECT_GT(::SendMessageW(tip, TTM_GETMAXTIPWIDTH, 0, 0), 0) << "what makes line breaks work";
    struct Case {
        int id;
        const char16_t* hint;
    } const cases[] = {
        {chk_AutoRun, u"勾选后，下次开机时\r\n将监视当前账号下新接收的文件"},
        {btn_MonitorNewFiles, u"针对本月文件夹下新接收到的所有文件\r\n如果设置了只读属性，将去除只读属性"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        wchar_t text[160] = {};
        TTTOOLINFOW tool{};
        tool.cbSize = TTTOOLINFOW_V2_SIZE;
        tool.hwnd = F().Handle();
        tool.uId = reinterpret_cast<UINT_PTR>(Hwnd(c.id));
        tool.lpszText = text;
        ::SendMessageW(tip, TTM_GETTEXTW, 160, reinterpret_cast<LPARAM>(&tool));
        EXPECT_EQ(U8(S(text)), U8(c.hint));
    }

    ::SendMessageW(tip, TTM_SETTIPTEXTCOLOR, RGB(0, 128, 0), 0);
    ::PostMessageW(about->Item(bbt_OK), WM_KEYDOWN, VK_RETURN, 0);
    about->ShowModal();
    EXPECT_TRUE(PumpUntil([&] { return !about->Showing(); }));
    EXPECT_EQ(about->ModalResult(), IDOK);
    EXPECT_EQ(static_cast<COLORREF>(::SendMessageW(tip, TTM_GETTIPTEXTCOLOR, 0, 0)), RGB(0, 0, 0));
}

// Minimised, the window goes to the notification area: hidden, minimised, with no taskbar button
// and the frame it had; the icon brings it back at its size.
TEST_F(ProgramTest, MinimisedToTheTrayAndBackAtItsSize)
{
    Start();
    Show();
    const HWND window = F().Handle();
    const LONG_PTR exStyle = ::GetWindowLongPtrW(window, GWL_EXSTYLE);
    ::SendMessageW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    Pump();
    EXPECT_FALSE(::IsWindowVisible(window));
    EXPECT_TRUE(::IsIconic(window));
    EXPECT_TRUE(F().Tray().Visible());
    EXPECT_EQ(::GetWindowLongPtrW(window, GWL_EXSTYLE), exStyle) << "the frame it had";

    ::SendMessageW(F().Tray().Hwnd(), Win32TrayIcon::kCallbackMessage, 1, WM_LBUTTONUP);
    Pump();
    EXPECT_TRUE(::IsWindowVisible(window));
    EXPECT_FALSE(::IsIconic(window));
    EXPECT_FALSE(F().Tray().Visible());
    RECT outer{};
    ::GetWindowRect(window, &outer);
    EXPECT_EQ(outer.right - outer.left, 435);
    EXPECT_EQ(outer.bottom - outer.top, 454);
    EXPECT_TRUE(dialogs.boxes.empty()) << Boxes();
}

TEST_F(ProgramTest, FileVersionTextOfRealExecutables)
{
    struct Case {
        const char* what;
        String path;
        bool exists;
        String expected;
    } const cases[] = {
        {"the program, built with its version record", BesideTests(u"Quenbrook.exe"), true, u"1.0.0.0"},
        {"a program without a version record", BesideTests(u"NoVersion.exe"), true, u""},
        {"this test program, which has none either", Win32Process().ExePath(), true, u""},
        {"a path where no file is", BesideTests(u"不存在.exe"), false, u""},
        {"an empty path", u"", false, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(AttributesOf(c.path) != INVALID_FILE_ATTRIBUTES, c.exists) << "built beside the tests";
        EXPECT_EQ(U8(GetFileVersionText(c.path)), U8(c.expected));
    }
}

// A notification that another program posts carries a "pointer" that points at nothing of this
// process: the window never follows it, whichever control's id it claims.
TEST_F(ProgramTest, ANotificationPostedByAnotherProgramIsNeverFollowed)
{
    Start();
    Show();
    wchar_t window[32] = {};
    _snwprintf(window, 31, L"0x%llx", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(F().Handle())));
    for (const char16_t* id : {u"109", u"0"})
        for (const char16_t* pointer : {u"2", u"0x1234"})
            ASSERT_EQ(RunOutside(u"winprobe.exe", {u"post", S(window), u"0x4E", id, pointer}), 0);
    PumpUntil([] { return false; }, 300);
    EXPECT_TRUE(::IsWindow(F().Handle()));
    EXPECT_FALSE(F().Closed());
    EXPECT_TRUE(dialogs.boxes.empty()) << Boxes();
}
