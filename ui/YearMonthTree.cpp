#include "ui/YearMonthTree.h"

#include "platform/Services.h"
#include "ui/fQuenbrook.h"
#include "ui/fQuenbrookStore.h"

void FillYearMonthTree()
{
    TTreeView& tree = frmQuenbrook->tv_YearMonth;

    // The folders are asked for first: a failing listing leaves the tree as it was.
    const std::vector<String> paths = ShownAccountMonthDirs(MonthMode::AllYearMonths);

    tree.BeginUpdate();
    tree.Clear();
    const int root = tree.AddTop(u"File");
    for (const String& path : paths)
        tree.AddChild(root, LastPathComponent(path));
    tree.EndUpdate();
    tree.FullExpand();
}

void TfrmQuenbrook::tv_YearMonthClick(TObject*)
{
    TTreeView& tree = tv_YearMonth;

    // 1, 2. The node under the pointer.
    const Point p = tree.ScreenToClient(Platform().input->CursorPos());
    const auto hit = tree.GetNodeAt(p);
    if (!hit)
        return;
    const int node = *hit;

    // 3. A click on the text flips the node.
    if (tree.DisplayRect(node, true).Contains(p))
        tree.SetChecked(node, !tree.Checked(node));

    // 4. The root sets every month.
    if (node == 0) {
        const bool rootChecked = tree.Checked(0);
        for (int i = 1; i < tree.Count(); ++i)
            tree.SetChecked(i, rootChecked);
        return;
    }

    // 5. A month: Shift carries its state to every selected month, then the root follows.
    if (Platform().input->ShiftDown()) {
        const bool checked = tree.Checked(node);
        for (int i = 1; i < tree.Count(); ++i)
            if (tree.Selected(i))
                tree.SetChecked(i, checked);
    }
    int k = 0;
    for (int i = 1; i < tree.Count(); ++i)
        if (tree.Checked(i))
            ++k;
    const int n = tree.Count() - 1;
    tree.SetCheckState(0, k == 0 ? ncsUnchecked : (k == n ? ncsChecked : ncsDimmed));
}
