// The year-month tree's window: the geometry the click logic asks for comes from the real
// control, check looks are state images, and the peer's own click does selection, check box and
// OnClick in that order.
#include <cstring>

#include "tests/windows/Win32BackendFixture.h"

namespace {

RECT ItemRect(HWND tree, HTREEITEM item, BOOL textOnly)
{
    RECT rect{};
    // The message reads the item handle from the first bytes of the same RECT that it then fills
    // with the answer, so the handle must be copied in before the send. memcpy does this without a
    // cast between unrelated types.
    std::memcpy(&rect, &item, sizeof item);
    SendMessageW(tree, TVM_GETITEMRECT, textOnly, reinterpret_cast<LPARAM>(&rect));
    return rect;
}

UINT ItemState(HWND tree, HTREEITEM item, UINT mask)
{
    // The mask names the bits the caller wants. Callers test the bit again, or shift the state
    // image index down from bits 12 to 15.
    return static_cast<UINT>(SendMessageW(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), mask));
}

// The window's items in display order (all of them are expanded here), root first.
std::vector<HTREEITEM> Items(HWND tree)
{
    std::vector<HTREEITEM> items;
    // TVGN_NEXTVISIBLE goes from row to row and leaves out the children of a collapsed item; a
    // null handle ends the walk. A position in the result equals the node index only while the
    // root is expanded. After a collapse just entry 0, the root, can be used.
    for (auto item = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)); item;
         item = reinterpret_cast<HTREEITEM>(
             SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXTVISIBLE, reinterpret_cast<LPARAM>(item))))
        items.push_back(item);
    return items;
}

Point Centre(const TRect& r) { return Point{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }

}  // namespace

// Keeps the control's window beside the tree object, so that a test can compare what the object
// reports with what the control itself holds. Node 0 is the root, nodes 1 to 3 are the months.
class TreePeerTest : public BackendTest {
protected:
    TTreeView& tree = form->tv_Months;
    HWND window = H(form->tv_Months);
    int clicks = 0;
    std::vector<TNodeCheckState> statesSeenByClick;

    TreePeerTest()
    {
        tree.BeginUpdate();
        tree.Clear();
        const int root = tree.AddTop(u"File");
        for (const char16_t* month : {u"2023-01", u"2023-02", u"2023-03"})
            tree.AddChild(root, month);
        tree.EndUpdate();
        // Items() finds the months only when the root is open, so the expansion comes before a
        // test reads the window.
        tree.FullExpand();
        tree.OnClick = [this](TObject*) {
            ++clicks;
            // Each run of the handler appends one state per node, so one click leaves four entries
            // and a second adds four more. Reading them inside the handler is what shows whether
            // the box had changed before OnClick ran.
            for (int i = 0; i < tree.Count(); ++i)
                statesSeenByClick.push_back(tree.CheckState(i));
        };
        ShowForm();
    }

    // A point on the node's check box, found with the control's own hit test.
    POINT CheckBoxOf(int index)
    {
        const TRect text = tree.DisplayRect(index, true);
        const int y = (text.Top + text.Bottom) / 2;
        // The state image lies left of the label, so the search goes left pixel by pixel from the
        // label's edge and takes the first point the control calls a state icon. No box width or
        // indent needs to be known.
        for (int x = text.Left - 1; x >= 0; --x) {
            TVHITTESTINFO hit{};
            hit.pt = POINT{x, y};
            SendMessageW(window, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
            if (hit.flags & TVHT_ONITEMSTATEICON)
                return hit.pt;
        }
        ADD_FAILURE() << "no check box left of node " << index;
        return POINT{0, 0};
    }

    void ClickTree(POINT at, WPARAM keys = 0)
    {
        // SendMessageW returns after the window has handled the message, so the effects of a click
        // can be checked once both are sent. MK_LBUTTON goes with the press only, as the button is
        // no longer down at the release.
        SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON | keys, MAKELPARAM(at.x, at.y));
        SendMessageW(window, WM_LBUTTONUP, keys, MAKELPARAM(at.x, at.y));
    }

    void ClickText(int index, WPARAM keys = 0)
    {
        const Point centre = Centre(tree.DisplayRect(index, true));
        ClickTree(POINT{centre.x, centre.y}, keys);
    }

    std::vector<int> SelectedInWindow()
    {
        std::vector<int> selected;
        const std::vector<HTREEITEM> items = Items(window);
        for (std::size_t i = 0; i < items.size(); ++i)
            if (ItemState(window, items[i], TVIS_SELECTED) & TVIS_SELECTED)
                selected.push_back(static_cast<int>(i));
        return selected;
    }

    std::vector<int> SelectedInTree()
    {
        std::vector<int> selected;
        for (int i = 0; i < tree.Count(); ++i)
            if (tree.Selected(i))
                selected.push_back(i);
        return selected;
    }
};

TEST_F(TreePeerTest, NodesBecomeItemsInOrderUnderTheRoot)
{
    const std::vector<HTREEITEM> items = Items(window);
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(SendMessageW(window, TVM_GETCOUNT, 0, 0), 4);
    const char16_t* texts[] = {u"File", u"2023-01", u"2023-02", u"2023-03"};
    for (std::size_t i = 0; i < items.size(); ++i) {
        wchar_t text[32] = {};
        TVITEMW query{};
        query.mask = TVIF_HANDLE | TVIF_TEXT;
        query.hItem = items[i];
        query.pszText = text;
        query.cchTextMax = 32;
        SendMessageW(window, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&query));
        EXPECT_EQ(U8(std::wstring(text)), U8(texts[i]));
    }
    EXPECT_EQ(SendMessageW(window, TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(items[3])),
              reinterpret_cast<LRESULT>(items[0]));
    EXPECT_TRUE(ItemState(window, items[0], TVIS_EXPANDED) & TVIS_EXPANDED);

    // A rebuild replaces every item.
    tree.Clear();
    // AddTop returns the new root's index, which becomes the parent here. A count of 2, not 6,
    // shows that the four earlier items went with Clear().
    tree.AddChild(tree.AddTop(u"File"), u"2024-05");
    EXPECT_EQ(SendMessageW(window, TVM_GETCOUNT, 0, 0), 2);
}

TEST_F(TreePeerTest, GeometryIsTheRealControls)
{
    const std::vector<HTREEITEM> items = Items(window);
    for (int i = 0; i < tree.Count(); ++i) {
        SCOPED_TRACE(i);
        const RECT real = ItemRect(window, items[static_cast<std::size_t>(i)], TRUE);
        const TRect text = tree.DisplayRect(i, true);
        EXPECT_EQ(text.Left, real.left);
        EXPECT_EQ(text.Top, real.top);
        EXPECT_EQ(text.Right, real.right);
        EXPECT_EQ(text.Bottom, real.bottom);
        const auto hit = tree.GetNodeAt(Centre(text));
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(*hit, i);
        // The rest of the row belongs to the node as well: right of the text, and the indent.
        EXPECT_EQ(tree.GetNodeAt(Point{text.Right + 3, text.Top + 1}).value_or(-1), i);
        EXPECT_EQ(tree.GetNodeAt(Point{1, text.Top + 1}).value_or(-1), i);
    }
    const TRect last = tree.DisplayRect(tree.Count() - 1, true);
    EXPECT_FALSE(tree.GetNodeAt(Point{last.Left + 2, last.Bottom + 5}).has_value()) << "below the last node";
}

TEST_F(TreePeerTest, CheckStatesSetByCodeAreTheItemsStateImages)
{
    const std::vector<HTREEITEM> items = Items(window);
    const auto images = reinterpret_cast<HIMAGELIST>(SendMessageW(window, TVM_GETIMAGELIST, TVSIL_STATE, 0));
    ASSERT_NE(images, nullptr);
    EXPECT_EQ(ImageList_GetImageCount(images), ncsExclusion + 1) << "one look per state, indexed by its value";

    struct Case {
        int node;
        TNodeCheckState state;
    };
    // Node 3 is set twice to show that a box also goes back. Node 1 is read again after the loop
    // to show that later changes left it alone.
    const Case cases[] = {{0, ncsDimmed}, {1, ncsChecked}, {2, ncsUnchecked}, {3, ncsChecked}, {3, ncsUnchecked}};
    for (const Case& c : cases) {
        tree.SetCheckState(c.node, c.state);
        // The state image index is kept in bits 12 to 15: image 2 is stored as 0x2000, and the
        // shift gives 2.
        const UINT image = ItemState(window, items[static_cast<std::size_t>(c.node)], TVIS_STATEIMAGEMASK) >> 12;
        EXPECT_EQ(image, static_cast<UINT>(c.state)) << "node " << c.node;
    }
    EXPECT_EQ(ItemState(window, items[1], TVIS_STATEIMAGEMASK) >> 12, static_cast<UINT>(ncsChecked));
}

TEST_F(TreePeerTest, ClickOnTextSelectsAndRunsOnClickWithoutTouchingTheBox)
{
    ClickText(2);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(SelectedInTree(), std::vector<int>{2});
    EXPECT_EQ(SelectedInWindow(), std::vector<int>{2});
    EXPECT_EQ(tree.CheckState(2), ncsUnchecked);
    EXPECT_EQ(GetFocus(), window);
}

TEST_F(TreePeerTest, ClickOnACheckBoxFlipsItBeforeOnClickRuns)
{
    ClickTree(CheckBoxOf(1));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(tree.CheckState(1), ncsChecked);
    ASSERT_EQ(statesSeenByClick.size(), 4u);
    EXPECT_EQ(statesSeenByClick[1], ncsChecked) << "the handler finds the box already flipped";
    EXPECT_EQ(ItemState(window, Items(window)[1], TVIS_STATEIMAGEMASK) >> 12, static_cast<UINT>(ncsChecked));

    // A dimmed box becomes checked, a checked one unchecked.
    tree.SetCheckState(0, ncsDimmed);
    ClickTree(CheckBoxOf(0));
    EXPECT_EQ(tree.CheckState(0), ncsChecked);
    ClickTree(CheckBoxOf(0));
    EXPECT_EQ(tree.CheckState(0), ncsUnchecked);
}

TEST_F(TreePeerTest, CtrlAndShiftClicksMakeAMultipleSelectionTheWindowShows)
{
    ClickText(1);
    ClickText(3, MK_CONTROL);
    EXPECT_EQ(SelectedInTree(), (std::vector<int>{1, 3}));
    EXPECT_EQ(SelectedInWindow(), (std::vector<int>{1, 3}));

    ClickText(1, MK_CONTROL);  // off again
    EXPECT_EQ(SelectedInWindow(), std::vector<int>{3});

    // A plain click drops the earlier selection {3} and starts the range at node 1; Shift on node
    // 3 then takes in 1, 2 and 3. This is the fourth of the five clicks counted below.
    ClickText(1);
    ClickText(3, MK_SHIFT);
    EXPECT_EQ(SelectedInTree(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(SelectedInWindow(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(clicks, 5);
}

TEST_F(TreePeerTest, ClickBelowTheLastNodeSelectsNothingButIsAClick)
{
    ClickText(2);
    const TRect last = tree.DisplayRect(3, true);
    // The earlier selection of node 2 stays, and the handler still runs, so the count goes to 2.
    ClickTree(POINT{last.Left, last.Bottom + 10});
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(SelectedInTree(), std::vector<int>{2});
}

TEST_F(TreePeerTest, CollapsingTheRootHidesTheMonthsFromAShiftRange)
{
    // The root's button lies left of its check box.
    const TRect rootText = tree.DisplayRect(0, true);
    const int y = (rootText.Top + rootText.Bottom) / 2;
    POINT button{-1, y};
    for (int x = 0; x < rootText.Left; ++x) {
        TVHITTESTINFO hit{};
        hit.pt = POINT{x, y};
        SendMessageW(window, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
        if (hit.flags & TVHT_ONITEMBUTTON) {
            button.x = x;
            break;
        }
    }
    ASSERT_GE(button.x, 0) << "the root has an expand button";

    // Node 2 is selected while it can still be seen, so the later Shift click has a start inside
    // the collapsed part. A range by index alone, from 2 to 0, would take in nodes 0, 1 and 2.
    ClickText(2);
    ClickTree(button);
    EXPECT_FALSE(ItemState(window, Items(window)[0], TVIS_EXPANDED) & TVIS_EXPANDED);
    EXPECT_FALSE(tree.IsVisibleNode(1));
    ClickText(0, MK_SHIFT);
    EXPECT_EQ(SelectedInTree(), std::vector<int>{0}) << "hidden months are no part of the range";
}

TEST_F(TreePeerTest, SelectedNodesAreDrawnInTheSystemSelectionColoursAlsoWithoutFocus)
{
    ClickText(1);
    SetFocus(H(form->btn_Go));
    // The tree asks its parent, the group box, how to draw each item.
    auto drawItem = [&](int index, NMTVCUSTOMDRAW& draw) {
        // The notification is made by hand, so the reply can be read without painting. The item
        // state stays zero, so the handler cannot learn of the selection from it and has the index
        // in lItemlParam to go by.
        draw = NMTVCUSTOMDRAW{};
        draw.nmcd.hdr.hwndFrom = window;
        draw.nmcd.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(window));
        draw.nmcd.hdr.code = NM_CUSTOMDRAW;
        draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
        draw.nmcd.lItemlParam = index;
        // Made-up colours show whether the handler replaced them: node 1 gets the highlight pair,
        // node 2 keeps RGB(4, 5, 6).
        draw.clrText = RGB(1, 2, 3);
        draw.clrTextBk = RGB(4, 5, 6);
        return SendMessageW(GetParent(window), WM_NOTIFY, draw.nmcd.hdr.idFrom, reinterpret_cast<LPARAM>(&draw));
    };
    NMTVCUSTOMDRAW draw{};
    EXPECT_EQ(drawItem(1, draw), CDRF_NEWFONT);
    EXPECT_EQ(draw.clrText, GetSysColor(COLOR_HIGHLIGHTTEXT));
    EXPECT_EQ(draw.clrTextBk, GetSysColor(COLOR_HIGHLIGHT));

    EXPECT_EQ(drawItem(2, draw), CDRF_DODEFAULT) << "the others as the control draws them";
    EXPECT_EQ(draw.clrTextBk, RGB(4, 5, 6));
}
