/*
 * Drives the month tree of the program's form with simulated clicks and checks how the months and
 * the root above them set each other's check state. StartWith makes one account with the given
 * month folders, the click helpers turn a node into a point and deliver the click there, and
 * States reads the result in node order, root first. Some tests also ask ShownAccountMonthDirs
 * which folders the checked months stand for. The last test needs no application: it builds a bare
 * TTreeView to check the node indices.
 */
#include "ui/fQuenbrookStore.h"
#include "tests/native/AppFixture.h"
#include "tests/native/Joined.h"

class YearMonthTreeTest : public AppTest {
protected:
    // The folders must exist before Start, and the button is pressed last; the tests look at the
    // tree only after that. An empty list gives an account without months.
    void StartWith(std::initializer_list<const char16_t*> months)
    {
        UseFileSavePath(base);
        AddAccount(u"wxid_a", months);
        Start();
        Press(F().rb_CustomYearMonth);
    }
    TTreeView& Tree() { return F().tv_YearMonth; }

    // The user clicks at a point of the tree, with the pointer really there.
    void ClickAt(Point at, bool ctrl = false, bool shift = false)
    {
        // The cursor is kept in screen coordinates, while UserClickAt takes the point in the
        // tree's own.
        p.input.cursor = Tree().ClientToScreen(at);
        p.input.shift = shift;
        Application.Guard([&] { UserClickAt(Tree(), at, ctrl, shift); });
        // Shift is also held as input state, so it is released here; otherwise the next plain
        // click would still find it down.
        p.input.shift = false;
    }
    Point TextCentre(int node)
    {
        const TRect r = Tree().DisplayRect(node, true);
        return Point{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    }
    void ClickText(int node, bool ctrl = false, bool shift = false) { ClickAt(TextCentre(node), ctrl, shift); }
    std::vector<int> States()
    {
        std::vector<int> states;
        for (int i = 0; i < Tree().Count(); ++i)
            states.push_back(Tree().CheckState(i));
        return states;
    }
};

TEST_F(YearMonthTreeTest, FilledFromTheMonthFoldersInEnumerationOrder)
{
    // The months are out of calendar order on purpose: a tree that sorted them would fail the
    // comparison below.
    StartWith({u"2024-02", u"2023-12", u"2024-01"});
    ASSERT_EQ(Tree().Count(), 4);
    EXPECT_EQ(U8(Tree().Item(0).text), "File");
    EXPECT_EQ(Tree().Item(0).level, 0);
    const char* months[] = {"2024-02", "2023-12", "2024-01"};
    for (int i = 1; i < 4; ++i) {
        // The root takes index 0, so month i stands at i - 1 in the array.
        EXPECT_EQ(U8(Tree().Item(i).text), months[i - 1]);
        EXPECT_EQ(Tree().Item(i).parent, 0);
        EXPECT_EQ(Tree().CheckState(i), ncsUnchecked);
        EXPECT_TRUE(Tree().IsVisibleNode(i)) << "expanded";
    }
}

TEST_F(YearMonthTreeTest, MonthClicksSetTheRoot)
{
    StartWith({u"2024-01", u"2024-02", u"2024-03"});
    using S = std::vector<int>;
    ClickText(1);
    // One month of three is checked, which is neither none nor all, so the root is dimmed.
    EXPECT_EQ(States(), (S{ncsDimmed, ncsChecked, ncsUnchecked, ncsUnchecked}));
    ClickText(2);
    ClickText(3);
    EXPECT_EQ(States(), (S{ncsChecked, ncsChecked, ncsChecked, ncsChecked}));
    ClickText(2);
    // Unchecking month 2 leaves 1 and 3 checked, and the full root falls back to dimmed.
    EXPECT_EQ(States(), (S{ncsDimmed, ncsChecked, ncsUnchecked, ncsChecked}));
    ClickText(1);
    ClickText(3);
    EXPECT_EQ(States(), (S{ncsUnchecked, ncsUnchecked, ncsUnchecked, ncsUnchecked}));
}

TEST_F(YearMonthTreeTest, RootClicksSetEveryMonth)
{
    StartWith({u"2024-01", u"2024-02", u"2024-03"});
    using S = std::vector<int>;
    ClickText(2);
    ASSERT_EQ(Tree().CheckState(0), ncsDimmed);
    ClickText(0);  // dimmed is not checked: the root becomes checked
    EXPECT_EQ(States(), (S{ncsChecked, ncsChecked, ncsChecked, ncsChecked}));
    // From the fully checked root the same click goes the other way and clears every month.
    ClickText(0);
    EXPECT_EQ(States(), (S{ncsUnchecked, ncsUnchecked, ncsUnchecked, ncsUnchecked}));
}

TEST_F(YearMonthTreeTest, ClicksBesideTheTextFlipNothingThemselves)
{
    StartWith({u"2024-01", u"2024-02", u"2024-03"});
    using S = std::vector<int>;
    // This check is set from code, not by a click. The root is compared only after the click
    // beside node 2, which has to bring it up to date without flipping a month.
    Tree().SetChecked(1, true);
    const TRect text = Tree().DisplayRect(2, true);
    ClickAt(Point{text.Right + 5, (text.Top + text.Bottom) / 2});  // right of the text
    EXPECT_EQ(States(), (S{ncsDimmed, ncsChecked, ncsUnchecked, ncsUnchecked})) << "the root still follows";
    // The text rectangle is half open: with Left 40 and Right 100, x = 40 hits the text and x =
    // 100 misses it.
    ClickAt(Point{text.Right, text.Top});  // the right edge is outside
    EXPECT_EQ(Tree().CheckState(2), ncsUnchecked);
    ClickAt(Point{text.Left, text.Top});  // the left and top edges are inside
    EXPECT_EQ(Tree().CheckState(2), ncsChecked);

    // Months 1 and 2 are checked by now, so clearing only the root makes it disagree with them.
    // The click in its row then carries the root's state down.
    Tree().SetCheckState(0, ncsUnchecked);
    ClickAt(Point{2, TextCentre(0).y});  // the root's row, in the indent
    EXPECT_EQ(States(), (S{ncsUnchecked, ncsUnchecked, ncsUnchecked, ncsUnchecked})) << "months follow the root";

    const S before = States();
    ClickAt(Point{10, Tree().Height() - 2});  // below the last node
    EXPECT_EQ(States(), before);
}

TEST_F(YearMonthTreeTest, CheckBoxClickAppliedBeforeTheHandler)
{
    StartWith({u"2024-01", u"2024-02"});
    const TRect text = Tree().DisplayRect(1, true);
    // Half a box width left of the text lies in the check box, where the tree flips the state
    // itself. A handler that flipped it again would leave the month unchecked.
    ClickAt(Point{text.Left - MemoryTreePeer::kCheckBoxWidth / 2, (text.Top + text.Bottom) / 2});
    EXPECT_EQ(Tree().CheckState(1), ncsChecked);
    EXPECT_EQ(Tree().CheckState(0), ncsDimmed);
}

TEST_F(YearMonthTreeTest, ShiftCarriesTheStateToTheSelectedRange)
{
    StartWith({u"2024-01", u"2024-02", u"2024-03", u"2024-04"});
    using S = std::vector<int>;
    ClickText(1);  // selects and checks 1
    ClickText(3, false, true);  // Shift: selects 1..3, checks 3, and carries it to 1..3
    EXPECT_EQ(States(), (S{ncsDimmed, ncsChecked, ncsChecked, ncsChecked, ncsUnchecked}));
    ClickText(4, true);  // Ctrl adds 4 to the selection; no Shift: only 4 changes
    // Months 1 to 3 were checked already, so the fourth completes the set and the root becomes
    // checked.
    EXPECT_EQ(States(), (S{ncsChecked, ncsChecked, ncsChecked, ncsChecked, ncsChecked}));
    EXPECT_TRUE(Tree().Selected(2) && Tree().Selected(4));
    // The Ctrl click moved the start of the range to 4. Month 1 lies outside 4..2 and keeps its
    // check, which is why the root ends dimmed and not unchecked.
    ClickText(2, false, true);  // Shift again: range 4..2 selected, 2 unchecked, carried
    EXPECT_EQ(States(), (S{ncsDimmed, ncsChecked, ncsUnchecked, ncsUnchecked, ncsUnchecked}));
}

TEST_F(YearMonthTreeTest, DimmedMonthCountsAsNotChecked)
{
    StartWith({u"2024-01", u"2024-02"});
    // If a dimmed month counted as checked, the click on month 2 would make two of two and the
    // root would be checked. The folder list has to leave month 1 out as well.
    Tree().SetCheckState(1, ncsDimmed);
    ClickText(2);
    EXPECT_EQ(Tree().CheckState(0), ncsDimmed) << "one of two checked";
    F().rb_CustomYearMonth.SetChecked(true);
    std::vector<String> list;
    Application.Guard([&] { list = ShownAccountMonthDirs(MonthMode::CustomYearMonths); });
    EXPECT_EQ(Joined(list), U8(FileDir(u"wxid_a") + u"\\2024-02"));
}

TEST_F(YearMonthTreeTest, AccountWithoutMonths)
{
    StartWith({});
    ASSERT_EQ(Tree().Count(), 1);
    ClickText(0);
    EXPECT_EQ(Tree().CheckState(0), ncsChecked);
    ClickText(0);
    EXPECT_EQ(Tree().CheckState(0), ncsUnchecked);
    // The list starts with an entry, so finding it empty proves that the call's result replaced
    // it.
    std::vector<String> list{u"untouched"};
    Application.Guard([&] { list = ShownAccountMonthDirs(MonthMode::CustomYearMonths); });
    EXPECT_TRUE(list.empty()) << Joined(list);
}

TEST_F(YearMonthTreeTest, NoAccountShowsTheErrorAndKeepsTheTree)
{
    StartWith({u"2024-01"});
    Tree().SetChecked(1, true);
    F().rb_CurMonth.SetChecked(true);
    // With no account to choose, the account's part of the path is empty, and the expected message
    // has two backslashes in a row where the name would stand.
    F().cbb_WxIDList.ClearItems();
    Press(F().rb_CustomYearMonth);
    EXPECT_EQ(LastBoxText(), U8(u"The specified path was not found\r\n[" + root + u"\\\\FileStorage\\File]."));
    EXPECT_TRUE(Tree().Visible());
    // The root and the one month are still there, and the check set before the failed press has
    // survived it.
    ASSERT_EQ(Tree().Count(), 2);
    EXPECT_TRUE(Tree().Checked(1));
}

// Children added to an earlier node go in the middle of the list; every later node keeps its
// own parent, whichever way the indices moved.
TEST(TreeViewNodes, ChildAddedMidListKeepsLaterParents)
{
    TTreeView tree(nullptr, u"tv");
    const int first = tree.AddTop(u"A");
    const int second = tree.AddTop(u"B");
    // The indices returned here hold only until a node is inserted before them. B is at 1 and B1
    // at 2 now; after A1 and A1x go in, they are at 3 and 4, so second and b1 must not be used
    // after that point.
    const int b1 = tree.AddChild(second, u"B1");
    tree.AddChild(b1, u"B1x");
    tree.AddChild(second, u"B2");
    const int a1 = tree.AddChild(first, u"A1");  // lands before B and all of B's subtree
    tree.AddChild(a1, u"A1x");                   // and once more, one level deeper

    const std::vector<std::pair<const char16_t*, const char16_t*>> expected = {
        {u"A", nullptr}, {u"A1", u"A"}, {u"A1x", u"A1"}, {u"B", nullptr},
        {u"B1", u"B"},   {u"B1x", u"B1"}, {u"B2", u"B"},
    };
    // The loop indexes expected by node number, so a different count has to stop the test here.
    ASSERT_EQ(tree.Count(), static_cast<int>(expected.size()));
    for (int i = 0; i < tree.Count(); ++i) {
        SCOPED_TRACE(ToUtf8(tree.Item(i).text));
        EXPECT_EQ(ToUtf8(tree.Item(i).text), ToUtf8(expected[static_cast<std::size_t>(i)].first));
        const int parent = tree.Item(i).parent;
        const char16_t* parentText = expected[static_cast<std::size_t>(i)].second;
        if (!parentText) {
            EXPECT_EQ(parent, -1);
            continue;
        }
        // Item is called with this index next, so a missing parent must end the test first.
        ASSERT_GE(parent, 0);
        EXPECT_EQ(ToUtf8(tree.Item(parent).text), ToUtf8(parentText));
        EXPECT_EQ(tree.Item(i).level, tree.Item(parent).level + 1);
    }
}
