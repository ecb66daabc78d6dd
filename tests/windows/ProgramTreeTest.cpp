// The month tree of the real main window as the user works it: check boxes of three looks that
// are the items' state images, a multiple selection by click, Ctrl and Shift that the tree shows
// also without the focus, Space and the arrow keys, and the rows' geometry the click logic asks
// for. What is asserted is read from the tree control itself, not from the program's view of it.
#include "tests/windows/ProgramFixture.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kRoot = 0;

UINT ItemState(HWND tree, HTREEITEM item, UINT mask)
{
    return static_cast<UINT>(::SendMessageW(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), mask));
}

// The control's items in display order, root first.
std::vector<HTREEITEM> ShownItems(HWND tree)
{
    std::vector<HTREEITEM> items;
    for (auto item = reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)); item;
         item = reinterpret_cast<HTREEITEM>(
             ::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXTVISIBLE, reinterpret_cast<LPARAM>(item))))
        items.push_back(item);
    return items;
}

String ItemText(HWND tree, HTREEITEM item)
{
    wchar_t text[64] = {};
    TVITEMW query{};
    query.mask = TVIF_HANDLE | TVIF_TEXT;
    query.hItem = item;
    query.pszText = text;
    query.cchTextMax = 64;
    ::SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&query));
    return S(text);
}

POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

// One look per node, root first: u unchecked, c checked, d dimmed, ? anything else.
std::string LooksOf(HWND tree, const std::vector<HTREEITEM>& items)
{
    std::string looks;
    for (const HTREEITEM item : items) {
        switch (ItemState(tree, item, TVIS_STATEIMAGEMASK) >> 12) {
        case ncsUnchecked: looks += 'u'; break;
        case ncsChecked: looks += 'c'; break;
        case ncsDimmed: looks += 'd'; break;
        default: looks += '?'; break;
        }
    }
    return looks;
}

class ProgramTreeTest : public ProgramTest {
protected:
    HWND tree = nullptr;
    std::vector<HTREEITEM> items;  // root and the three months, as the control holds them

    void SetUp() override
    {
        AddAccount(u"wxid_tree", {u"2023-01", u"2023-02", u"2023-03"});
        AddAccount(u"wxid_other", {u"2024-07"});
        Start();
        Show();
        PickEntry(EntryOf(u"wxid_tree"));
        Click(rb_CustomYearMonth);
        tree = Hwnd(tv_YearMonth);
        ASSERT_TRUE(::IsWindowVisible(tree));
        items = ShownItems(tree);
        ASSERT_EQ(items.size(), 4u);
    }

    // Where the account box lists the account: the file system's order decides.
    int EntryOf(const String& account) const
    {
        const std::vector<String> entries = Items();
        return static_cast<int>(std::find(entries.begin(), entries.end(), account) - entries.begin());
    }

    RECT TextRectOf(int node) const
    {
        RECT rect{};
        const HTREEITEM item = items[static_cast<std::size_t>(node)];
        std::memcpy(&rect, &item, sizeof item);
        ::SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rect));
        return rect;
    }

    // A point of the row found with the control's own hit test, left of the node's text.
    POINT LeftOfText(int node, UINT flag) const
    {
        const RECT text = TextRectOf(node);
        const int y = (text.top + text.bottom) / 2;
        for (int x = text.left - 1; x >= 0; --x) {
            TVHITTESTINFO hit{};
            hit.pt = POINT{x, y};
            ::SendMessageW(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
            if (hit.flags & flag)
                return hit.pt;
        }
        ADD_FAILURE() << "nothing of flag " << flag << " left of node " << node;
        return POINT{0, 0};
    }
    POINT BoxOf(int node) const { return LeftOfText(node, TVHT_ONITEMSTATEICON); }
    POINT TextPoint(int node) const { return Centre(TextRectOf(node)); }

    // The mouse's press and release at a point of the tree, with the keys it reports.
    void ClickTree(POINT at, WPARAM keys = 0)
    {
        ::SendMessageW(tree, WM_LBUTTONDOWN, MK_LBUTTON | keys, MAKELPARAM(at.x, at.y));
        ::SendMessageW(tree, WM_LBUTTONUP, keys, MAKELPARAM(at.x, at.y));
        Pump();
    }

    std::string Looks() const { return LooksOf(tree, items); }
    std::vector<int> SelectedInWindow() const
    {
        std::vector<int> selected;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (ItemState(tree, items[i], TVIS_SELECTED) & TVIS_SELECTED)
                selected.push_back(static_cast<int>(i));
        return selected;
    }
};

}  // namespace

TEST_F(ProgramTreeTest, TheMonthsAreItemsInOrderUnderTheExpandedRootAndAnotherAccountRebuildsThem)
{
    const char* const texts[] = {"File", "2023-01", "2023-02", "2023-03"};
    for (std::size_t i = 0; i < items.size(); ++i)
        EXPECT_EQ(U8(ItemText(tree, items[i])), texts[i]);
    for (std::size_t i = 1; i < items.size(); ++i)
        EXPECT_EQ(::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(items[i])),
                  reinterpret_cast<LRESULT>(items[0]));
    EXPECT_TRUE(ItemState(tree, items[0], TVIS_EXPANDED) & TVIS_EXPANDED);
    EXPECT_EQ(Looks(), "uuuu");
    EXPECT_EQ(::SendMessageW(tree, TVM_GETINDENT, 0, 0), 19);
    EXPECT_FALSE(::GetWindowLongPtrW(tree, GWL_STYLE) & TVS_EDITLABELS) << "the texts are read-only";

    ClickTree(TextPoint(1));
    PickEntry(EntryOf(u"wxid_other"));
    const std::vector<HTREEITEM> rebuilt = ShownItems(tree);
    ASSERT_EQ(rebuilt.size(), 2u);
    EXPECT_EQ(U8(ItemText(tree, rebuilt[1])), "2024-07");
    EXPECT_EQ(LooksOf(tree, rebuilt), "uu") << "nothing of the other account's choice is left";
}

TEST_F(ProgramTreeTest, EachRowBelongsToItsNodeAndNothingBelowTheLast)
{
    for (int node = 0; node < static_cast<int>(items.size()); ++node) {
        SCOPED_TRACE(node);
        const RECT text = TextRectOf(node);
        const RECT asked = F().Tree().TextRect(node);
        EXPECT_TRUE(::EqualRect(&asked, &text)) << "the text's rectangle is the control's";
        EXPECT_EQ(F().Tree().NodeAt(Centre(text)), node);
        EXPECT_EQ(F().Tree().NodeAt(POINT{text.right + 3, text.top + 1}), node) << "right of the text";
        EXPECT_EQ(F().Tree().NodeAt(POINT{1, text.top + 1}), node) << "the indent";
    }
    const RECT last = TextRectOf(3);
    EXPECT_EQ(F().Tree().NodeAt(POINT{last.left + 2, last.bottom + 5}), -1);

    // A click there changes nothing.
    ClickTree(TextPoint(2));
    ClickTree(POINT{last.left, last.bottom + 10});
    EXPECT_EQ(SelectedInWindow(), std::vector<int>{2});
    EXPECT_EQ(Looks(), "ducu");
}

// Each click in turn, on a box or a text, and the looks of all four boxes after it: a click on a
// box flips that box once, a click on a text flips it too; the root sets every month, and follows
// them: checked when all are, dimmed when some are, unchecked when none is.
TEST_F(ProgramTreeTest, ClicksOnBoxesAndTextsAndTheLooksOfTheRoot)
{
    const auto images = reinterpret_cast<HIMAGELIST>(::SendMessageW(tree, TVM_GETIMAGELIST, TVSIL_STATE, 0));
    ASSERT_NE(images, nullptr);
    EXPECT_GE(ImageList_GetImageCount(images), ncsDimmed + 1) << "a look for each state, indexed by its value";

    struct Step {
        const char* what;
        int node;
        bool onBox;
        const char* looks;  // root first
    } const steps[] = {
        {"a month's box", 1, true, "dcuu"},
        {"the same box again", 1, true, "uuuu"},
        {"a month's text", 2, false, "ducu"},
        {"the other months' boxes", 1, true, "dccu"},
        {"the last month's text", 3, false, "cccc"},
        {"a month's text when all are checked", 3, false, "dccu"},
        {"the dimmed root's box", kRoot, true, "cccc"},
        {"the checked root's text", kRoot, false, "uuuu"},
        {"the unchecked root's box", kRoot, true, "cccc"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.what) + ", node " + std::to_string(s.node));
        ClickTree(s.onBox ? BoxOf(s.node) : TextPoint(s.node));
        EXPECT_EQ(Looks(), s.looks);
        EXPECT_EQ(SelectedInWindow(), std::vector<int>{s.node}) << "a plain click selects the node alone";
    }
    EXPECT_EQ(F().Tree().CheckedMonths(), (std::vector<String>{u"2023-01", u"2023-02", u"2023-03"}));
    EXPECT_TRUE(dialogs.boxes.empty()) << Boxes();
}

// Ctrl adds or removes a node, Shift selects the range from the last plain or Ctrl click, and a
// Shift click on a month carries its new look to every selected month.
TEST_F(ProgramTreeTest, CtrlAndShiftMakeAMultipleSelectionThatShiftChecksAtOnce)
{
    struct Step {
        const char* what;
        int node;
        WPARAM keys;
        std::vector<int> selected;
        const char* looks;
    } const steps[] = {
        {"plain", 1, 0, {1}, "dcuu"},
        {"Ctrl adds", 3, MK_CONTROL, {1, 3}, "dcuc"},
        {"Ctrl takes away", 1, MK_CONTROL, {3}, "duuc"},
        {"plain again", 1, 0, {1}, "dcuc"},
        {"Shift: a range, the new look to all of it", 3, MK_SHIFT, {1, 2, 3}, "uuuu"},
        {"Shift from the same anchor, backwards", 2, MK_SHIFT, {1, 2}, "dccu"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        ClickTree(TextPoint(s.node), s.keys);
        EXPECT_EQ(SelectedInWindow(), s.selected);
        EXPECT_EQ(Looks(), s.looks);
    }
}

TEST_F(ProgramTreeTest, ACollapsedRootKeepsItsMonthsOutOfAShiftRange)
{
    ClickTree(TextPoint(2));
    ClickTree(LeftOfText(kRoot, TVHT_ONITEMBUTTON));
    EXPECT_FALSE(ItemState(tree, items[0], TVIS_EXPANDED) & TVIS_EXPANDED);
    EXPECT_EQ(ShownItems(tree).size(), 1u);
    ClickTree(TextPoint(kRoot), MK_SHIFT);
    EXPECT_EQ(SelectedInWindow(), std::vector<int>{kRoot}) << "hidden months are no part of the range";
}

// The keyboard: the arrows move the selection as a plain click would (Shift extends it), Space
// flips the box of the node with the caret.
TEST_F(ProgramTreeTest, ArrowsMoveTheSelectionAndSpaceFlipsTheBox)
{
    ClickTree(BoxOf(1));
    ASSERT_EQ(::GetFocus(), tree);
    ASSERT_EQ(Looks(), "dcuu");

    Key(VK_DOWN);
    EXPECT_EQ(SelectedInWindow(), std::vector<int>{2});
    Key(VK_SPACE);
    EXPECT_EQ(Looks().substr(1), "ccu");
    Key(VK_DOWN, true);
    EXPECT_EQ(SelectedInWindow(), (std::vector<int>{2, 3}));
    Key(VK_SPACE);
    EXPECT_EQ(Looks().substr(1), "ccc");
    Key(VK_SPACE);
    EXPECT_EQ(Looks().substr(1), "ccu");
    EXPECT_TRUE(dialogs.boxes.empty()) << Boxes();
}

// Selected nodes are drawn in the system's selection colours, also while another control has the
// focus; the others as the control draws them.
TEST_F(ProgramTreeTest, TheSelectionIsDrawnInTheSystemColoursAlsoWithoutTheFocus)
{
    ClickTree(TextPoint(2));
    ClickTree(TextPoint(3), MK_SHIFT);
    ASSERT_EQ(SelectedInWindow(), (std::vector<int>{2, 3}));
    ::SetFocus(Hwnd(chk_ReadOnly));
    ASSERT_NE(::GetFocus(), tree);
    // The tree asks its parent how to draw each item.
    const auto draw = [&](int node, NMTVCUSTOMDRAW& item) {
        item = NMTVCUSTOMDRAW{};
        item.nmcd.hdr.hwndFrom = tree;
        item.nmcd.hdr.idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(tree));
        item.nmcd.hdr.code = NM_CUSTOMDRAW;
        item.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
        item.nmcd.dwItemSpec = reinterpret_cast<DWORD_PTR>(items[static_cast<std::size_t>(node)]);
        item.clrText = RGB(1, 2, 3);
        item.clrTextBk = RGB(4, 5, 6);
        return ::SendMessageW(::GetParent(tree), WM_NOTIFY, item.nmcd.hdr.idFrom, reinterpret_cast<LPARAM>(&item));
    };
    for (const int node : {2, 3}) {
        SCOPED_TRACE(node);
        NMTVCUSTOMDRAW item{};
        EXPECT_EQ(draw(node, item), CDRF_NEWFONT);
        EXPECT_EQ(item.clrText, ::GetSysColor(COLOR_HIGHLIGHTTEXT));
        EXPECT_EQ(item.clrTextBk, ::GetSysColor(COLOR_HIGHLIGHT));
    }
    NMTVCUSTOMDRAW other{};
    EXPECT_EQ(draw(1, other), CDRF_DODEFAULT);
    EXPECT_EQ(other.clrTextBk, RGB(4, 5, 6));
}
