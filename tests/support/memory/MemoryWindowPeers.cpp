/*
 * Stands in for the window system by arithmetic: two messages become calls on the form, and tree
 * points and node rectangles both come from counting visible nodes in rows of one fixed height.
 */
#include "tests/support/memory/MemoryWindowPeers.h"

void MemoryFormPeer::DefaultHandler(TMessage& message)
{
    // The system uses the low four bits of WParam itself, so they are masked off before comparing.
    if (message.Msg == WM_SYSCOMMAND_ && (message.WParam & 0xFFF0) == SC_MINIMIZE_)
        form_.SetWindowState(TWindowState::wsMinimized);
    if (message.Msg == WM_CLOSE_)
        form_.Close();
}

// The node's own visibility is not checked: a hidden one gets the row of the next visible node.
int MemoryTreePeer::VisibleRow(int index) const
{
    int row = 0;
    for (int i = 0; i < index; ++i)
        if (tree_.IsVisibleNode(i))
            ++row;
    return row;
}

std::optional<int> MemoryTreePeer::HitTest(Point p) const
{
    if (p.x < 0 || p.x >= tree_.Width() || p.y < 0)
        return std::nullopt;
    int row = 0;
    for (int i = 0; i < tree_.Count(); ++i) {
        if (!tree_.IsVisibleNode(i))
            continue;
        // Row 0 takes y 0 to 17; y 18 falls to row 1.
        if (p.y < (row + 1) * kRowHeight)
            return i;
        ++row;
    }
    return std::nullopt;
}

std::optional<TRect> MemoryTreePeer::NodeRect(int index, bool textOnly) const
{
    TRect rect;
    rect.Top = VisibleRow(index) * kRowHeight;
    rect.Bottom = rect.Top + kRowHeight;
    rect.Right = tree_.Width();
    if (textOnly) {
        // Lines at the root take one indent, the check box its width, then the text.
        rect.Left = (tree_.Item(index).level + 1) * TTreeView::kIndent + kCheckBoxWidth + 2;
        rect.Right = rect.Left + kCharWidth * static_cast<int>(tree_.Item(index).text.size()) + 6;
    }
    return rect;
}

void UserClickAt(TTreeView& tree, Point p, bool ctrl, bool shift)
{
    if (auto index = tree.GetNodeAt(p)) {
        tree.SelectByClick(*index, ctrl, shift);
        const TRect text = tree.DisplayRect(*index, true);
        // With text.Left at 40, x from 22 to 37 toggles the check box.
        if (p.x >= text.Left - MemoryTreePeer::kCheckBoxWidth - 2 && p.x < text.Left - 2)
            tree.SetChecked(*index, !tree.Checked(*index));
    }
    // Runs even when the point hits no node.
    tree.Click();
}
