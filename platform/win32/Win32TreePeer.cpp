#include "platform/win32/Win32TreePeer.h"

#include <windowsx.h>

#include <cstring>
#include <string>

#include "platform/win32/Win32Guard.h"
#include "platform/win32/Win32StateImages.h"
#include "platform/win32/WideText.h"

namespace {

constexpr UINT kOnRow = TVHT_ONITEM | TVHT_ONITEMINDENT | TVHT_ONITEMRIGHT | TVHT_ONITEMBUTTON;

// Full-row selection is ignored by the system control when it draws lines, so it draws none.
constexpr DWORD kTreeStyle = WS_TABSTOP | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_FULLROWSELECT | TVS_SHOWSELALWAYS |
                             TVS_DISABLEDRAGDROP;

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

}  // namespace

Win32TreePeer::Win32TreePeer(TTreeView& tree, HWND parent, int id, Win32Tooltip& tooltip)
    : Win32ControlPeer(tree, parent, id, tooltip, WindowKind{WC_TREEVIEWW, kTreeStyle, WS_EX_CLIENTEDGE}), tree_(tree)
{
    SendMessageW(Hwnd(), TVM_SETINDENT, TTreeView::kIndent, 0);
    // Version 6 only; older versions ignore the message.
    SendMessageW(Hwnd(), TVM_SETEXTENDEDSTYLE, TVS_EX_DOUBLEBUFFER, TVS_EX_DOUBLEBUFFER);
    SetStateImages();
}

Win32TreePeer::~Win32TreePeer()
{
    if (Hwnd())
        SendMessageW(Hwnd(), TVM_SETIMAGELIST, TVSIL_STATE, 0);
}

void Win32TreePeer::SetStateImages()
{
    ImageListHandle next = CreateCheckStateImages(Hwnd());
    SendMessageW(Hwnd(), TVM_SETIMAGELIST, TVSIL_STATE, reinterpret_cast<LPARAM>(next.Get()));
    stateImages_ = std::move(next);
}

void Win32TreePeer::Sync()
{
    Win32ControlPeer::Sync();
    Rebuild();
}

void Win32TreePeer::Changed(Prop what, int index)
{
    if (!Hwnd())
        return;
    switch (what) {
    case Prop::Nodes:
        Rebuild();
        break;
    case Prop::NodeState:
        ApplyState(index);
        break;
    case Prop::NodeSelection:
        ApplySelection();
        break;
    default:
        Win32ControlPeer::Changed(what, index);
        break;
    }
}

void Win32TreePeer::Rebuild()
{
    const Applying applying(applying_);
    SendMessageW(Hwnd(), WM_SETREDRAW, FALSE, 0);
    SendMessageW(Hwnd(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
    items_.assign(static_cast<std::size_t>(tree_.Count()), nullptr);
    // Indices run depth first, so a parent's item always exists before its children's.
    for (int i = 0; i < tree_.Count(); ++i) {
        const TTreeView::Node& node = tree_.Item(i);
        std::wstring text = W(node.text);
        TVINSERTSTRUCTW insert{};
        insert.hParent = node.parent >= 0 ? ItemAt(node.parent) : TVI_ROOT;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_STATE;
        insert.item.pszText = text.data();
        insert.item.lParam = i;
        insert.item.stateMask = TVIS_STATEIMAGEMASK;
        insert.item.state = INDEXTOSTATEIMAGEMASK(node.state);
        items_[static_cast<std::size_t>(i)] =
            reinterpret_cast<HTREEITEM>(SendMessageW(Hwnd(), TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
    }
    for (int i = 0; i < tree_.Count(); ++i)
        if (tree_.Item(i).expanded)
            SendMessageW(Hwnd(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(ItemAt(i)));
    ApplySelection();
    SendMessageW(Hwnd(), WM_SETREDRAW, TRUE, 0);
    InvalidateRect(Hwnd(), nullptr, TRUE);
}

void Win32TreePeer::ApplyState(int index)
{
    const HTREEITEM item = ItemAt(index);
    if (!item)
        return;
    TVITEMW change{};
    change.mask = TVIF_HANDLE | TVIF_STATE;
    change.hItem = item;
    change.stateMask = TVIS_STATEIMAGEMASK;
    change.state = INDEXTOSTATEIMAGEMASK(tree_.CheckState(index));
    SendMessageW(Hwnd(), TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&change));
}

// The system control selects one item; every item whose selected state is set is drawn selected,
// so that state carries the whole selection.
void Win32TreePeer::ApplySelection()
{
    const Applying applying(applying_);
    for (int i = 0; i < tree_.Count(); ++i) {
        TVITEMW change{};
        change.mask = TVIF_HANDLE | TVIF_STATE;
        change.hItem = ItemAt(i);
        change.stateMask = TVIS_SELECTED;
        change.state = tree_.Selected(i) ? TVIS_SELECTED : 0;
        if (change.hItem)
            SendMessageW(Hwnd(), TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&change));
    }
}

void Win32TreePeer::MoveCaret(HTREEITEM item)
{
    // The caret is where the keyboard goes on from; the selection is set again right after.
    const Applying applying(applying_);
    SendMessageW(Hwnd(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
}

int Win32TreePeer::IndexOf(HTREEITEM item) const
{
    TVITEMW query{};
    query.mask = TVIF_HANDLE | TVIF_PARAM;
    query.hItem = item;
    if (!item || !SendMessageW(Hwnd(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&query)))
        return -1;
    return static_cast<int>(query.lParam);
}

HTREEITEM Win32TreePeer::ItemAt(int index) const
{
    if (index < 0 || index >= static_cast<int>(items_.size()))
        return nullptr;
    return items_[static_cast<std::size_t>(index)];
}

std::optional<int> Win32TreePeer::HitTest(Point p) const
{
    if (!Hwnd())
        return std::nullopt;
    TVHITTESTINFO hit{};
    hit.pt = POINT{p.x, p.y};
    SendMessageW(Hwnd(), TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    if (!hit.hItem || (hit.flags & kOnRow) == 0)
        return std::nullopt;
    const int index = IndexOf(hit.hItem);
    if (index < 0)
        return std::nullopt;
    return index;
}

std::optional<TRect> Win32TreePeer::NodeRect(int index, bool textOnly) const
{
    const HTREEITEM item = ItemAt(index);
    if (!Hwnd() || !item)
        return std::nullopt;
    // TVM_GETITEMRECT takes the item in the rectangle it fills; TRUE asks for the text alone.
    RECT rect{};
    static_assert(sizeof(item) <= sizeof(rect), "the item handle fits in the rectangle");
    std::memcpy(&rect, &item, sizeof(item));
    if (!SendMessageW(Hwnd(), TVM_GETITEMRECT, textOnly ? TRUE : FALSE, reinterpret_cast<LPARAM>(&rect)))
        return std::nullopt;
    return TRect{rect.left, rect.top, rect.right, rect.bottom};
}

void Win32TreePeer::Clicked(POINT at, WPARAM keys)
{
    SetFocus(Hwnd());
    TVHITTESTINFO hit{};
    hit.pt = at;
    SendMessageW(Hwnd(), TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    const bool ctrl = (keys & MK_CONTROL) != 0;
    const bool shift = (keys & MK_SHIFT) != 0;
    RunHandler([this, hit, ctrl, shift] {
        const int index = (hit.flags & kOnRow) ? IndexOf(hit.hItem) : -1;
        if (index >= 0 && (hit.flags & TVHT_ONITEMBUTTON)) {
            {
                const Applying applying(applying_);
                SendMessageW(Hwnd(), TVM_EXPAND, TVE_TOGGLE, reinterpret_cast<LPARAM>(hit.hItem));
            }
            const UINT state = static_cast<UINT>(
                SendMessageW(Hwnd(), TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(hit.hItem), TVIS_EXPANDED));
            tree_.UserExpand(index, (state & TVIS_EXPANDED) != 0);
        } else if (index >= 0) {
            MoveCaret(hit.hItem);
            tree_.SelectByClick(index, ctrl, shift);
            // The control's own answer to a click on a check box comes before the click event.
            if (hit.flags & TVHT_ONITEMSTATEICON)
                tree_.SetChecked(index, !tree_.Checked(index));
        }
        tree_.Click();
    });
}

LRESULT Win32TreePeer::CustomDraw(NMTVCUSTOMDRAW& draw) const
{
    switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT: {
        const int index = static_cast<int>(draw.nmcd.lItemlParam);
        if (index < 0 || index >= tree_.Count())
            return CDRF_DODEFAULT;
        // The selection shows in the system's colours also while the tree has no focus.
        if (!tree_.Selected(index))
            return CDRF_DODEFAULT;
        draw.clrText = GetSysColor(COLOR_HIGHLIGHTTEXT);
        draw.clrTextBk = GetSysColor(COLOR_HIGHLIGHT);
        return CDRF_NEWFONT;
    }
    default:
        return CDRF_DODEFAULT;
    }
}

bool Win32TreePeer::OnNotify(NMHDR& header, LRESULT& result)
{
    switch (header.code) {
    case NM_CUSTOMDRAW:
        result = CustomDraw(reinterpret_cast<NMTVCUSTOMDRAW&>(header));
        return true;
    case TVN_SELCHANGEDW: {
        const auto& change = reinterpret_cast<const NMTREEVIEWW&>(header);
        if (applying_ || change.action != TVC_BYKEYBOARD)
            return false;
        const int index = IndexOf(change.itemNew.hItem);
        const bool shift = GetKeyState(VK_SHIFT) < 0;
        if (index >= 0)
            RunHandler([this, index, shift] { tree_.SelectByClick(index, false, shift); });
        result = 0;
        return true;
    }
    case TVN_ITEMEXPANDEDW: {
        const auto& change = reinterpret_cast<const NMTREEVIEWW&>(header);
        const int index = IndexOf(change.itemNew.hItem);
        if (applying_ || index < 0)
            return false;
        const bool expanded = (change.itemNew.state & TVIS_EXPANDED) != 0;
        RunHandler([this, index, expanded] { tree_.UserExpand(index, expanded); });
        result = 0;
        return true;
    }
    case TVN_KEYDOWN: {
        const auto& key = reinterpret_cast<const NMTVKEYDOWN&>(header);
        if (key.wVKey != VK_SPACE)
            return false;
        // Space flips the check box of the item with the caret, as a click on the box would.
        const auto caret =
            reinterpret_cast<HTREEITEM>(SendMessageW(Hwnd(), TVM_GETNEXTITEM, TVGN_CARET, 0));
        const int index = IndexOf(caret);
        if (index >= 0)
            RunHandler([this, index] { tree_.SetChecked(index, !tree_.Checked(index)); });
        result = 1;  // not a character of the incremental search
        return true;
    }
    default:
        return false;
    }
}

bool Win32TreePeer::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // The system control's own click would select one item, toggle the box its way and
        // start a drag; a double click counts as a second click.
        Clicked(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, wParam);
        result = 0;
        return true;
    case WM_THEMECHANGED:
    case WM_SYSCOLORCHANGE:
        result = DefaultProc(message, wParam, lParam);
        SetStateImages();
        return true;
    default:
        return false;
    }
}
