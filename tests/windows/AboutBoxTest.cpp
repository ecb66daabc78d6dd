// The About box on the real windows: its layout and texts, the modal run that its button or its
// frame ends, and the links of both windows under the pointer.
#include "tests/windows/MemoryProgramFixture.h"

namespace {

LOGFONTW FontOf(HWND control)
{
    LOGFONTW look{};
    const auto font = reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0));
    ::GetObjectW(font, sizeof look, &look);
    return look;
}

// The colour the box gives a label's text, asked as the label asks when it paints.
COLORREF TextColourOf(HWND box, HWND label)
{
    const HDC dc = ::CreateCompatibleDC(nullptr);
    ::SendMessageW(box, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(label));
    const COLORREF colour = ::GetTextColor(dc);
    ::DeleteDC(dc);
    return colour;
}

POINT PlaceInParent(HWND control)
{
    RECT rect{};
    ::GetWindowRect(control, &rect);
    POINT corner{rect.left, rect.top};
    ::MapWindowPoints(nullptr, ::GetParent(control), &corner, 1);
    return corner;
}

constexpr COLORREF kPurple = RGB(0x80, 0, 0x80);

}  // namespace

class AboutBoxTest : public MemoryProgramTest {
protected:
    HWND Item(int id) const { return about->Item(id); }
    // The About box shown modally; `inside` looks at it while it is up, then its button ends it.
    int ShowAbout(const std::function<void()>& inside = nullptr)
    {
        const LookFromInside look([&] {
            if (inside)
                inside();
            ::PostMessageW(Item(bbt_OK), BM_CLICK, 0, 0);
        });
        about->ShowModal();
        return UntilClosed();
    }
    // The program's loop runs the box until it is closed; the id that closed it.
    int UntilClosed()
    {
        EXPECT_TRUE(PumpUntil([&] { return !about->Showing(); })) << "the box was not closed";
        return about->ModalResult();
    }
    void ClickLabel(HWND label) const
    {
        ::SendMessageW(label, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
        ::SendMessageW(label, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    }
};

TEST_F(AboutBoxTest, LayoutAndTexts)
{
    Start();
    EXPECT_EQ(U8(TextOf(about->Handle())), "关于");
    RECT client{};
    ::GetClientRect(about->Handle(), &client);
    EXPECT_EQ(client.right, 290);
    EXPECT_EQ(client.bottom, 350);
    struct Row {
        int id;
        int left, top;
    } const rows[] = {
        {lbl_AppName, 50, 19},      {lbl_AppVer, 225, 25},   {lbl_AppFunction, 74, 44},
        {grp_AppMainFunc, 24, 81},  {lab_Introduction, 24 + 19, 81 + 21},  // inside the group box
        {lbl_CopyLeft, 43, 248},    {lbl_QuorlLink, 144, 268}, {lbl_CompileDay, 196, 269},
        {bbt_OK, 97, 309},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.id);
        const HWND control = Item(r.id);
        ASSERT_TRUE(::IsWindow(control));
        const POINT place = PlaceInParent(control);
        EXPECT_EQ(place.x, r.left);
        EXPECT_EQ(place.y, r.top);
    }
    RECT group{};
    ::GetWindowRect(Item(grp_AppMainFunc), &group);
    EXPECT_EQ(group.right - group.left, 242);
    EXPECT_EQ(group.bottom - group.top, 144);
    EXPECT_EQ(U8(TextOf(Item(lab_Introduction))),
              "微信3.9之后\r\n接收到的文件统统被设置为只读属性\r\n给后续编辑徒添不少烦恼\r\n本工具可重设微信接收到的文件的属性\r\n"
              "还可监视新接收的文件\r\n在第一时间把只读属性去掉");
    EXPECT_EQ(U8(TextOf(Item(lbl_CompileDay))), "2023.3.21");
    EXPECT_EQ(U8(TextOf(Item(lbl_QuorlLink))), "Quorl论坛");
    EXPECT_FALSE(TextOf(Item(lbl_CopyLeft)).empty());
}

// Modal: the main window takes no input while the box is up, and has it back after; the button
// and the frame's close both end the box with OK.
TEST_F(AboutBoxTest, ShownModallyFromTheMainWindowAndEndedWithOk)
{
    Start();
    Show();
    bool shown = false, mainDisabled = false;
    const LookFromInside look([&] {
        shown = ::IsWindowVisible(about->Handle()) != FALSE;
        mainDisabled = !::IsWindowEnabled(F().Handle());
        ::PostMessageW(Item(bbt_OK), BM_CLICK, 0, 0);
    });
    ClickLabel(Hwnd(lbl_About));
    EXPECT_EQ(UntilClosed(), IDOK);
    EXPECT_TRUE(shown) << "the About link opens the box";
    EXPECT_TRUE(mainDisabled);
    EXPECT_FALSE(::IsWindowVisible(about->Handle()));
    EXPECT_TRUE(::IsWindowEnabled(F().Handle()));

    const LookFromInside close([&] { ::PostMessageW(about->Handle(), WM_CLOSE, 0, 0); });
    about->ShowModal();
    EXPECT_EQ(UntilClosed(), IDOK) << "closed by its frame";
    EXPECT_FALSE(::IsWindowVisible(about->Handle()));
}

TEST_F(AboutBoxTest, TheLinkOpensThePageAndStaysVisited)
{
    Start();
    const HWND link = Item(lbl_QuorlLink);
    ShowAbout([&] {
        ::SendMessageW(link, WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
        const LOGFONTW hover = FontOf(link);
        EXPECT_TRUE(hover.lfItalic && hover.lfUnderline) << "the link's look under the pointer";
        EXPECT_EQ(::GetCursor(), ::LoadCursorW(nullptr, IDC_HAND));
        ClickLabel(link);
        ::SendMessageW(link, WM_MOUSELEAVE, 0, 0);
        const LOGFONTW plain = FontOf(link);
        EXPECT_FALSE(plain.lfItalic || plain.lfUnderline);
    });
    ASSERT_EQ(p.shell.executed.size(), 1u);
    EXPECT_EQ(U8(p.shell.executed[0].verb), "");
    EXPECT_EQ(U8(p.shell.executed[0].file), U8(kHomePageUrl));
    EXPECT_EQ(p.shell.executed[0].owner, reinterpret_cast<WindowHandle>(F().Handle()));
    for (int shown = 0; shown < 2; ++shown) {
        ShowAbout();
        EXPECT_EQ(TextColourOf(about->Handle(), link), kPurple) << "visited";
    }
}

// "关于" on the main window is a link: the hover look under the pointer, and plain once the pointer
// has left, whatever look it was drawn with at first.
TEST_F(AboutBoxTest, TheMainWindowsAboutLinkUnderThePointer)
{
    Start();
    Show();
    const HWND link = Hwnd(lbl_About);
    const LOGFONTW drawn = FontOf(link);
    EXPECT_TRUE(drawn.lfUnderline && !drawn.lfItalic) << "underlined at start";
    EXPECT_EQ(U8(S(drawn.lfFaceName)), "Segoe UI");
    EXPECT_EQ(drawn.lfHeight, -10);
    for (int time = 0; time < 2; ++time) {
        SCOPED_TRACE(time);
        ::SendMessageW(link, WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
        const LOGFONTW hover = FontOf(link);
        EXPECT_TRUE(hover.lfItalic && hover.lfUnderline);
        EXPECT_EQ(::GetCursor(), ::LoadCursorW(nullptr, IDC_HAND));
        ::SendMessageW(link, WM_MOUSELEAVE, 0, 0);
        const LOGFONTW plain = FontOf(link);
        EXPECT_FALSE(plain.lfItalic || plain.lfUnderline) << "plain once the pointer has left";
        EXPECT_EQ(::GetCursor(), ::LoadCursorW(nullptr, IDC_ARROW));
    }
}
