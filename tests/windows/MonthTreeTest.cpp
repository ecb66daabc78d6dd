// The five month buttons and the month tree on the real windows: which folders each button gives
// the batch, when the tree shows and is rebuilt, clicks beside a node's text, and a tree that
// cannot be filled.
#include "tests/windows/MemoryProgramFixture.h"

class MonthTreeTest : public MemoryProgramTest {
protected:
    void StartWith(std::initializer_list<const char16_t*> months)
    {
        UseFileSavePath(base);
        AddAccount(u"wxid_a", months);
        Start();
        Show();
        Click(rb_CustomYearMonth);
    }
    String Month(const String& month) const { return FileDir(u"wxid_a") + u"\\" + month; }
};

// Each button, then "删除指定属性": the files of exactly its folders lose read-only.
TEST_F(MonthTreeTest, EachButtonGivesTheBatchItsFolders)
{
    UseFileSavePath(base);
    AddAccount(u"wxid_a", {u"2024-05", u"2023-11", u"2024-01"});
    const std::vector<String> months{u"2024-05", u"2023-11", u"2024-01"};
    Start();
    Show();
    struct Case {
        int button;
        std::vector<String> cleared;
    } const cases[] = {
        {rb_CurMonth, {u"2024-05"}},
        {rb_LastYearMonth, {u"2024-05"}},
        {rb_AllMonthsOfCurYear, {u"2024-05", u"2024-01"}},
        {rb_AllYearMonths, {u"2024-05", u"2023-11", u"2024-01"}},
        {rb_CustomYearMonth, {u"2023-11"}},  // the one checked in the tree
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(U8(Text(c.button)));
        for (const String& month : months)
            p.fs.MakeFile(Month(month) + u"\\f.txt", 0x21);
        Click(c.button);
        if (c.button == rb_CustomYearMonth) {
            ASSERT_EQ(TreeTexts(), (std::vector<String>{u"File", u"2024-05", u"2023-11", u"2024-01"}));
            ClickText(2);
        }
        Click(btn_DelAttributes);
        for (const String& month : months) {
            const bool cleared = std::find(c.cleared.begin(), c.cleared.end(), month) != c.cleared.end();
            EXPECT_EQ(p.fs.RawAttributes(Month(month) + u"\\f.txt"), cleared ? 0x20u : 0x21u) << U8(month);
        }
        EXPECT_EQ(LastBoxText(), Summary(static_cast<int>(c.cleared.size()), static_cast<int>(c.cleared.size())));
    }
}

TEST_F(MonthTreeTest, TheTreeShowsInTheCustomModeOnlyAndIsRebuiltWhenTheModeIsChosenAgain)
{
    StartWith({u"2024-01"});
    EXPECT_TRUE(Visible(tv_YearMonth));
    ASSERT_EQ(TreeTexts(), (std::vector<String>{u"File", u"2024-01"}));
    ClickText(1);

    for (const int other : {rb_CurMonth, rb_AllMonthsOfCurYear, rb_LastYearMonth, rb_AllYearMonths}) {
        SCOPED_TRACE(U8(Text(other)));
        Click(other);
        EXPECT_FALSE(Visible(tv_YearMonth));
        EXPECT_TRUE(F().Tree().Checked(1)) << "hiding keeps the marks";
        for (const MonthModeButton& each : kMonthModeButtons)
            EXPECT_EQ(Checked(each.id), each.id == other) << "one button of the five is checked";
    }
    Click(rb_CustomYearMonth);
    EXPECT_TRUE(Visible(tv_YearMonth));
    EXPECT_FALSE(F().Tree().Checked(1)) << "choosing the mode again rebuilds the tree";

    ClickText(1);
    Click(rb_CustomYearMonth);
    EXPECT_TRUE(F().Tree().Checked(1)) << "a click on the mode already checked rebuilds nothing";
}

TEST_F(MonthTreeTest, AClickBesideTheTextFlipsNothingItself)
{
    StartWith({u"2024-01", u"2024-02", u"2024-03"});
    using S = std::vector<int>;
    ClickText(1);
    const RECT text = F().Tree().TextRect(2);
    const int middle = (text.top + text.bottom) / 2;
    ClickTree(POINT{text.right + 5, middle});  // right of the text
    EXPECT_EQ(CheckStates(), (S{ncsDimmed, ncsChecked, ncsUnchecked, ncsUnchecked})) << "the root still follows";
    ClickTree(POINT{text.right, text.top});  // the right edge is outside
    EXPECT_EQ(F().Tree().CheckState(2), ncsUnchecked);
    ClickTree(POINT{text.left, text.top});  // the left and top edges are inside
    EXPECT_EQ(F().Tree().CheckState(2), ncsChecked);

    ClickTree(POINT{2, TextCentre(0).y});  // the root's row, in the indent: dimmed is not checked
    EXPECT_EQ(CheckStates(), (S{ncsDimmed, ncsUnchecked, ncsUnchecked, ncsUnchecked}))
        << "the months follow the root, which keeps its own look";

    ClickText(1);
    const S before = CheckStates();
    RECT client{};
    ::GetClientRect(Hwnd(tv_YearMonth), &client);
    ClickTree(POINT{10, client.bottom - 2});  // below the last node
    EXPECT_EQ(CheckStates(), before);
}

TEST_F(MonthTreeTest, AnAccountWithoutMonthsHasTheRootAlone)
{
    StartWith({});
    ASSERT_EQ(TreeTexts(), std::vector<String>{u"File"});
    ClickText(0);
    EXPECT_EQ(F().Tree().CheckState(0), ncsChecked);
    p.fs.MakeFile(FileDir(u"wxid_a") + u"\\a.txt", 0x21);
    Click(btn_DelAttributes);
    EXPECT_EQ(LastBoxText(), Summary(0, 0)) << "a checked root names no folder";
    EXPECT_EQ(p.fs.RawAttributes(FileDir(u"wxid_a") + u"\\a.txt"), 0x21u);
}

// The account's folder gone: the tree cannot be filled, the error says so, and the tree stays as it was.
TEST_F(MonthTreeTest, WhenTheAccountsFolderIsGoneTheErrorIsShownAndTheTreeKept)
{
    StartWith({u"2024-01"});
    ClickText(1);
    Click(rb_CurMonth);
    p.fs.Remove(root + u"\\wxid_a");
    Click(rb_CustomYearMonth);
    EXPECT_EQ(LastBoxText(), U8(u"找不到指定的路径\r\n[" + FileDir(u"wxid_a") + u"]."));
    EXPECT_TRUE(Visible(tv_YearMonth));
    EXPECT_EQ(TreeTexts(), (std::vector<String>{u"File", u"2024-01"}));
    EXPECT_TRUE(F().Tree().Checked(1));
}
