// The real main window and About box as the entry creates them: standard controls with their
// texts at their places, the fixed frame, the caption with the version, and the version texts of
// real executables.
#include "tests/windows/ProgramFixture.h"

namespace {

String BesideTests(const String& name) { return ExtractFileDir(Win32Process().ExePath()) + u"\\" + name; }

bool HasStyle(HWND window, LONG_PTR bits) { return (::GetWindowLongPtrW(window, GWL_STYLE) & bits) == bits; }

// The window's top-left corner in its parent's client coordinates.
POINT PlaceInParent(HWND window)
{
    RECT rect{};
    ::GetWindowRect(window, &rect);
    POINT corner{rect.left, rect.top};
    ::MapWindowPoints(nullptr, ::GetParent(window), &corner, 1);
    return corner;
}

std::wstring ClassOf(HWND window)
{
    wchar_t name[64] = {};
    ::GetClassNameW(window, name, 64);
    return name;
}

}  // namespace

TEST_F(ProgramTest, EveryControlOfTheMainWindowIsAStandardWindowWithItsTextAtItsPlace)
{
    Start();
    const TfrmQuenbrook& f = F();
    const TControl* const window = &f;
    const TControl* const group = &f.grp_SelecteYearMonth;
    struct Case {
        const TControl& control;
        const TControl* parent;
        const wchar_t* windowClass;
        int left, top;
        const char16_t* text;  // nullptr: a control without a caption
    };
    const Case cases[] = {
        {f.lbl_SelectWxID, window, L"Static", 24, 16, u"选择微信ID"},
        {f.cbb_WxIDList, window, L"ComboBox", 112, 13, nullptr},
        {f.btn_GetWxIDList, window, L"Button", 318, 13, u"重新获取"},
        {f.grp_SelecteYearMonth, window, L"Button", 24, 56, u"修改在以下年月中接收到的文件"},
        {f.rb_CurMonth, group, L"Button", 65, 44, u"本月"},
        {f.rb_AllMonthsOfCurYear, group, L"Button", 65, 82, u"今年所有月份"},
        {f.rb_AllYearMonths, group, L"Button", 65, 158, u"所有年月"},
        {f.rb_CustomYearMonth, group, L"Button", 65, 196, u"指定年月"},
        {f.tv_YearMonth, group, L"SysTreeView32", 168, 28, nullptr},
        {f.rb_LastYearMonth, group, L"Button", 65, 120, u"最后一个年月"},
        {f.mmo_tmp, window, L"Edit", 213, 248, u"mmo_tmp"},
        {f.lbl_FileAttributes, window, L"Static", 37, 318, u"待修改的文件属性"},
        {f.chk_ReadOnly, window, L"Button", 153, 318, u"只读"},
        {f.chk_Archive, window, L"Button", 213, 318, u"存档"},
        {f.chk_Hide, window, L"Button", 273, 318, u"隐藏"},
        {f.chk_System, window, L"Button", 333, 318, u"系统"},
        {f.chk_AutoRun, window, L"Button", 37, 341, u"开机自启动"},
        {f.btn_AddAttributes, window, L"Button", 37, 379, u"添加指定属性"},
        {f.btn_DelAttributes, window, L"Button", 153, 379, u"删除指定属性"},
        {f.btn_MonitorNewFiles, window, L"Button", 269, 379, u"监视新接收的文件"},
        {f.lbl_About, window, L"Static", 11, 385, u"关于"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(U8(c.control.Name()));
        const HWND control = Hwnd(c.control);
        ASSERT_TRUE(::IsWindow(control));
        EXPECT_EQ(_wcsicmp(ClassOf(control).c_str(), c.windowClass), 0) << U8(S(ClassOf(control)));
        EXPECT_EQ(::GetParent(control), Hwnd(*c.parent));
        const POINT place = PlaceInParent(control);
        EXPECT_EQ(place.x, c.left);
        EXPECT_EQ(place.y, c.top);
        if (c.text) {
            EXPECT_EQ(U8(TextOf(control)), U8(c.text));
        }
    }

    // Hidden until the custom mode or the settings file need them.
    EXPECT_FALSE(::IsWindowVisible(Hwnd(f.tv_YearMonth)));
    EXPECT_FALSE(::IsWindowVisible(Hwnd(f.mmo_tmp)));
    EXPECT_TRUE(WindowChecked(f.rb_CurMonth));
    EXPECT_TRUE(WindowChecked(f.chk_ReadOnly));
    for (const TControl* box : {&f.chk_Archive, &f.chk_Hide, &f.chk_System, &f.chk_AutoRun})
        EXPECT_FALSE(WindowChecked(*box)) << U8(box->Name());
    EXPECT_TRUE(HasStyle(Hwnd(f.cbb_WxIDList), CBS_DROPDOWNLIST));
    EXPECT_TRUE(dialogs.boxes.empty()) << Boxes();
}

TEST_F(ProgramTest, MainWindowHasItsFixedFrameAndTheVersionInItsCaption)
{
    Start();
    const HWND window = Hwnd(F());
    ASSERT_TRUE(::IsWindow(window));
    EXPECT_EQ(ClassOf(window), L"TfrmQuenbrook");
    EXPECT_FALSE(::IsWindowVisible(window)) << "created hidden; the loop shows it";

    // This test program carries no version record, so the caption's "1.0" is the fallback.
    EXPECT_EQ(GetFileVersionText(Win32Process().ExePath()), u"");
    EXPECT_EQ(gAppVer, u"1.0");
    EXPECT_EQ(U8(TextOf(window)), "Quenbrook 1.0");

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
    ASSERT_NE(frmAbout, nullptr);
    const HWND about = Hwnd(*frmAbout);
    ASSERT_TRUE(::IsWindow(about));
    EXPECT_EQ(ClassOf(about), L"TfrmAbout");
    EXPECT_FALSE(::IsWindowVisible(about));
    EXPECT_EQ(U8(TextOf(about)), U8(u"关于"));
    EXPECT_EQ(U8(TextOf(Hwnd(frmAbout->lbl_AppVer))), "1.0");
    EXPECT_EQ(U8(TextOf(Hwnd(frmAbout->bbt_OK))), U8(u"确定"));
    EXPECT_EQ(Application.MainForm(), frmQuenbrook) << "the first window created is the main window";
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
