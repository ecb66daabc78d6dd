/*
 * Puts a multiple selection and three-look check boxes on the system tree control, which keeps
 * both as item states. Attach subclasses the control and must come before Fill, which rebuilds the
 * rows and the handle list that turns node numbers into items. Mouse presses are taken from the
 * control and answered in Clicked; keyboard moves and Space arrive through the parent in OnNotify.
 * Both ways share SelectByClick and its anchor. Changes made by the code itself run under
 * applying_, so that their notifications are not taken for the user's.
 */
#include "ui/YearMonthTree.h"

#include <windowsx.h>

#include <algorithm>
#include <cstring>

#include "platform/win32/WideText.h"

namespace {

// The expand button and the space left and right of the text count as the row; the empty area
// below the last item does not.
constexpr UINT kOnRow = TVHT_ONITEM | TVHT_ONITEMINDENT | TVHT_ONITEMRIGHT | TVHT_ONITEMBUTTON;
constexpr UINT_PTR kSubclassId = 3;

// Raises the flag for a scope. The destructor puts back the value it found, not false, so a guard
// inside another does not end the outer one early.
class Applying {
public:
    explicit Applying(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~Applying() { flag_ = was_; }
    Applying(const Applying&) = delete;
    Applying& operator=(const Applying&) = delete;

private:
    bool& flag_;
    bool was_;
};

// Callers mask the result again and so rely on no bit they did not ask for.
UINT ItemState(HWND tree, HTREEITEM item, UINT mask)
{
    return static_cast<UINT>(SendMessageW(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), mask));
}

void SetItemState(HWND tree, HTREEITEM item, UINT mask, UINT state)
{
    TVITEMW change{};
    change.mask = TVIF_HANDLE | TVIF_STATE;
    change.hItem = item;
    change.stateMask = mask;
    change.state = state;
    SendMessageW(tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&change));
}

}  // namespace

YearMonthTree::~YearMonthTree()
{
    // The subclass holds a pointer to this object and the control holds the image list owned here,
    // so both are taken back while the window still lives. After WM_NCDESTROY tree_ is null and
    // nothing is left to undo.
    if (tree_ && IsWindow(tree_)) {
        RemoveWindowSubclass(tree_, Subclass, kSubclassId);
        SendMessageW(tree_, TVM_SETIMAGELIST, TVSIL_STATE, 0);
    }
}

void YearMonthTree::Attach(HWND tree, ClickHandler onClick)
{
    tree_ = tree;
    onClick_ = std::move(onClick);
    SendMessageW(tree_, TVM_SETINDENT, kIndent, 0);
    // Version 6 only; older versions ignore the message.
    SendMessageW(tree_, TVM_SETEXTENDEDSTYLE, TVS_EX_DOUBLEBUFFER, TVS_EX_DOUBLEBUFFER);
    SetWindowSubclass(tree_, Subclass, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
}

void YearMonthTree::SetStateImages()
{
    ImageListHandle next = CreateCheckStateImages(tree_);
    // The control gets the new list before the old one is released by the assignment below, so it
    // never draws from a destroyed list.
    SendMessageW(tree_, TVM_SETIMAGELIST, TVSIL_STATE, reinterpret_cast<LPARAM>(next.Get()));
    stateImages_ = std::move(next);
}

void YearMonthTree::Fill(const std::vector<String>& months)
{
    // The looks are drawn when the tree is first filled: most starts never show it.
    if (!stateImages_)
        SetStateImages();
    // Deleting and inserting rows can move the caret and send selection notifications; none of
    // them may reach SelectByClick while items_ is being rebuilt.
    const Applying applying(applying_);
    SendMessageW(tree_, WM_SETREDRAW, FALSE, 0);
    SendMessageW(tree_, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    items_.clear();
    // The old anchor is a number in the former list and could lie past the end of the new one.
    anchor_ = -1;
    const auto insert = [this](HTREEITEM parent, const String& text) {
        std::wstring wide = W(text);
        TVINSERTSTRUCTW row{};
        row.hParent = parent;
        row.hInsertAfter = TVI_LAST;
        row.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_STATE;
        row.item.pszText = wide.data();
        // Taken before the push, the size is the new node's own number: 0 for the root, 1 for the
        // first month.
        row.item.lParam = static_cast<LPARAM>(items_.size());
        row.item.stateMask = TVIS_STATEIMAGEMASK;
        row.item.state = INDEXTOSTATEIMAGEMASK(ncsUnchecked);
        items_.push_back(
            reinterpret_cast<HTREEITEM>(SendMessageW(tree_, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&row))));
        return items_.back();
    };
    const HTREEITEM root = insert(TVI_ROOT, u"File");
    for (const String& month : months)
        insert(root, month);
    // Only now, because an item without children cannot be expanded.
    SendMessageW(tree_, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
    SendMessageW(tree_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(tree_, nullptr, TRUE);
}

// A text longer than 259 characters comes back cut to fit the buffer. A node number outside the
// list throws from at(), here and in the other methods that take one.
String YearMonthTree::Text(int node) const
{
    wchar_t text[260] = {};
    TVITEMW query{};
    query.mask = TVIF_HANDLE | TVIF_TEXT;
    query.hItem = items_.at(static_cast<std::size_t>(node));
    query.pszText = text;
    query.cchTextMax = 260;
    SendMessageW(tree_, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&query));
    return S(text);
}

TNodeCheckState YearMonthTree::CheckState(int node) const
{
    const UINT state = ItemState(tree_, items_.at(static_cast<std::size_t>(node)), TVIS_STATEIMAGEMASK);
    // The state image's index lies in bits 12 to 15, so a state of 0x2000 gives 2. This undoes
    // INDEXTOSTATEIMAGEMASK.
    return static_cast<TNodeCheckState>((state & TVIS_STATEIMAGEMASK) >> 12);
}

void YearMonthTree::SetCheckState(int node, TNodeCheckState state)
{
    SetItemState(tree_, items_.at(static_cast<std::size_t>(node)), TVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(state));
}

bool YearMonthTree::Selected(int node) const
{
    return (ItemState(tree_, items_.at(static_cast<std::size_t>(node)), TVIS_SELECTED) & TVIS_SELECTED) != 0;
}

void YearMonthTree::SetSelected(int node, bool selected)
{
    const Applying applying(applying_);
    SetItemState(tree_, items_.at(static_cast<std::size_t>(node)), TVIS_SELECTED, selected ? TVIS_SELECTED : 0);
}

int YearMonthTree::IndexOf(HTREEITEM item) const
{
    const auto found = std::find(items_.begin(), items_.end(), item);
    // A null handle gives -1, as does an item that is not in the list.
    return (item && found != items_.end()) ? static_cast<int>(found - items_.begin()) : -1;
}

int YearMonthTree::NodeAt(POINT at) const
{
    TVHITTESTINFO hit{};
    hit.pt = at;
    SendMessageW(tree_, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    if (!hit.hItem || (hit.flags & kOnRow) == 0)
        return -1;
    return IndexOf(hit.hItem);
}

RECT YearMonthTree::TextRect(int node) const
{
    // TVM_GETITEMRECT takes the item in the rectangle it fills; TRUE asks for the text alone.
    RECT rect{};
    const HTREEITEM item = items_.at(static_cast<std::size_t>(node));
    static_assert(sizeof(item) <= sizeof(rect), "the item handle fits in the rectangle");
    std::memcpy(&rect, &item, sizeof(item));
    if (!SendMessageW(tree_, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rect)))
        return RECT{};
    return rect;
}

std::vector<String> YearMonthTree::CheckedMonths() const
{
    std::vector<String> months;
    // Starts at 1 to leave out the root, whose text is no month.
    for (int node = 1; node < Count(); ++node)
        if (Checked(node))
            months.push_back(Text(node));
    return months;
}

// Ctrl toggles one node, Shift selects the shown nodes from the last plain or Ctrl click to this
// one, a plain click selects this node alone.
void YearMonthTree::SelectByClick(int node, bool ctrl, bool shift)
{
    const HTREEITEM root = items_.empty() ? nullptr : items_.front();
    const bool monthsShown = root && (ItemState(tree_, root, TVIS_EXPANDED) & TVIS_EXPANDED);
    // Without an anchor, as after Fill, a Shift click is handled as a Ctrl or plain click and sets
    // one.
    if (shift && anchor_ >= 0) {
        const int from = std::min(anchor_, node);
        const int to = std::max(anchor_, node);
        // With the anchor at 4, a click on 2 selects 2 to 4 and clears the rest. The anchor stays,
        // so a following Shift click on 6 selects 4 to 6. Under a collapsed root no month is
        // selected, only the root if the range reaches it.
        for (int i = 0; i < Count(); ++i)
            SetSelected(i, i >= from && i <= to && (i == 0 || monthsShown));
    } else if (ctrl) {
        SetSelected(node, !Selected(node));
        anchor_ = node;
    } else {
        for (int i = 0; i < Count(); ++i)
            SetSelected(i, i == node);
        anchor_ = node;
    }
}

void YearMonthTree::MoveCaret(HTREEITEM item)
{
    // The caret is where the keyboard goes on from; the selection is set again right after.
    const Applying applying(applying_);
    SendMessageW(tree_, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
}

// The system control's own click would select one item, toggle the box its way and start a drag.
void YearMonthTree::Clicked(POINT at, WPARAM keys)
{
    // The press never reaches the control, so it would not take the focus by itself.
    SetFocus(tree_);
    TVHITTESTINFO hit{};
    hit.pt = at;
    SendMessageW(tree_, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    // The hit test is made here, not through NodeAt, because the flags are needed below to tell
    // the button and the check box from the rest of the row.
    const int node = (hit.flags & kOnRow) ? IndexOf(hit.hItem) : -1;
    // The button only opens or closes the branch; selection, anchor and check boxes stay as they
    // are.
    if (node >= 0 && (hit.flags & TVHT_ONITEMBUTTON)) {
        const Applying applying(applying_);
        SendMessageW(tree_, TVM_EXPAND, TVE_TOGGLE, reinterpret_cast<LPARAM>(hit.hItem));
    } else if (node >= 0) {
        // The system selects the caret's item alone: the selection it had comes back before the rule.
        std::vector<bool> selected;
        for (int i = 0; i < Count(); ++i)
            selected.push_back(Selected(i));
        MoveCaret(hit.hItem);
        for (int i = 0; i < Count(); ++i)
            SetSelected(i, selected[static_cast<std::size_t>(i)]);
        SelectByClick(node, (keys & MK_CONTROL) != 0, (keys & MK_SHIFT) != 0);
        // The control's own answer to a click on a check box comes before the click event.
        if (hit.flags & TVHT_ONITEMSTATEICON)
            SetChecked(node, !Checked(node));
    }
    // Runs for a press anywhere in the tree, also on the expand button or beside the rows; NodeAt
    // tells the handler's side which node the point is on.
    if (onClick_)
        onClick_(at, (keys & MK_SHIFT) != 0);
}

LRESULT CALLBACK YearMonthTree::Subclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                         DWORD_PTR self)
{
    auto* tree = reinterpret_cast<YearMonthTree*>(self);
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // A double click counts as a second click.
        tree->Clicked(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, wParam);
        return 0;
    case WM_THEMECHANGED:
    case WM_SYSCOLORCHANGE: {
        // The control takes up the new theme or colours first, then the looks are redrawn. Looks
        // not made yet are left to Fill.
        const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
        if (tree->stateImages_)
            tree->SetStateImages();
        return result;
    }
    case WM_NCDESTROY:
        // The window's last message: from here on the destructor must not touch the handle.
        RemoveWindowSubclass(window, Subclass, kSubclassId);
        tree->tree_ = nullptr;
        break;
    default:
        break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

LRESULT YearMonthTree::CustomDraw(NMTVCUSTOMDRAW& draw) const
{
    switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        // Without this answer the control would not send the per-item stage handled below.
        return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT: {
        const auto item = reinterpret_cast<HTREEITEM>(draw.nmcd.dwItemSpec);
        // The selection shows in the system's colours also while the tree has no focus.
        if (!(ItemState(tree_, item, TVIS_SELECTED) & TVIS_SELECTED))
            return CDRF_DODEFAULT;
        draw.clrText = GetSysColor(COLOR_HIGHLIGHTTEXT);
        draw.clrTextBk = GetSysColor(COLOR_HIGHLIGHT);
        return CDRF_NEWFONT;
    }
    default:
        return CDRF_DODEFAULT;
    }
}

bool YearMonthTree::OnNotify(NMHDR& header, LRESULT& result)
{
    switch (header.code) {
    case NM_CUSTOMDRAW:
        result = CustomDraw(reinterpret_cast<NMTVCUSTOMDRAW&>(header));
        return true;
    case TVN_SELCHANGEDW: {
        const auto& change = reinterpret_cast<const NMTREEVIEWW&>(header);
        // Mouse presses have been dealt with in Clicked, so only moves by keyboard count here.
        if (applying_ || change.action != TVC_BYKEYBOARD)
            return false;
        // By now the control has selected the new caret item alone. A plain arrow key makes that
        // node the anchor; with Shift held, going from 3 to 4 with the anchor at 3 selects both
        // again.
        const int node = IndexOf(change.itemNew.hItem);
        if (node >= 0)
            SelectByClick(node, false, GetKeyState(VK_SHIFT) < 0);
        result = 0;
        return true;
    }
    case TVN_KEYDOWN: {
        const auto& key = reinterpret_cast<const NMTVKEYDOWN&>(header);
        if (key.wVKey != VK_SPACE)
            return false;
        // Space flips the check box of the item with the caret, as a click on the box would.
        const auto caret = reinterpret_cast<HTREEITEM>(SendMessageW(tree_, TVM_GETNEXTITEM, TVGN_CARET, 0));
        const int node = IndexOf(caret);
        // A dimmed box does not count as checked, so Space turns it to checked, not to unchecked.
        if (node >= 0)
            SetChecked(node, !Checked(node));
        result = 1;  // not a character of the incremental search
        return true;
    }
    default:
        return false;
    }
}
