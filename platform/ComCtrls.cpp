#include "platform/ComCtrls.h"

void TTreeView::SetCheckState(int index, TNodeCheckState state)
{
    nodes_.at(static_cast<std::size_t>(index)).state = state;
    Notify(Prop::NodeState, index);
}

void TTreeView::NotifyNodes()
{
    if (updating_ == 0)
        Notify(Prop::Nodes);
}

void TTreeView::EndUpdate()
{
    if (updating_ > 0 && --updating_ == 0)
        Notify(Prop::Nodes);
}

void TTreeView::Clear()
{
    nodes_.clear();
    anchor_ = -1;
    NotifyNodes();
}

int TTreeView::AddTop(const String& text)
{
    Node node;
    node.text = text;
    nodes_.push_back(node);
    NotifyNodes();
    return Count() - 1;
}

int TTreeView::AddChild(int parent, const String& text)
{
    Node node;
    node.text = text;
    node.parent = parent;
    node.level = Item(parent).level + 1;
    // A child goes after the last node of its parent's subtree, so indices stay depth first.
    std::size_t at = static_cast<std::size_t>(parent) + 1;
    while (at < nodes_.size() && nodes_[at].level > node.level - 1)
        ++at;
    nodes_.insert(nodes_.begin() + static_cast<std::ptrdiff_t>(at), node);
    // Every node from the insertion point on moved down by one, and so did its parent if it
    // lies there too.
    const int inserted = static_cast<int>(at);
    for (std::size_t later = at + 1; later < nodes_.size(); ++later)
        if (nodes_[later].parent >= inserted)
            ++nodes_[later].parent;
    if (anchor_ >= inserted)
        ++anchor_;
    NotifyNodes();
    return static_cast<int>(at);
}

void TTreeView::FullExpand()
{
    for (auto& node : nodes_)
        node.expanded = true;
    NotifyNodes();
}

bool TTreeView::IsVisibleNode(int index) const
{
    for (int p = Item(index).parent; p >= 0; p = Item(p).parent)
        if (!Item(p).expanded)
            return false;
    return true;
}

std::optional<int> TTreeView::GetNodeAt(Point p) const
{
    if (auto* geometry = dynamic_cast<const TreePeer*>(Peer()))
        return geometry->HitTest(p);
    return std::nullopt;
}

TRect TTreeView::DisplayRect(int index, bool textOnly) const
{
    if (auto* geometry = dynamic_cast<const TreePeer*>(Peer()))
        if (auto rect = geometry->NodeRect(index, textOnly))
            return *rect;
    return TRect{};
}

void TTreeView::SelectByClick(int index, bool ctrl, bool shift)
{
    if (shift && anchor_ >= 0) {
        const int from = std::min(anchor_, index);
        const int to = std::max(anchor_, index);
        for (int i = 0; i < Count(); ++i)
            nodes_[static_cast<std::size_t>(i)].selected = false;
        for (int i = from; i <= to; ++i)
            if (IsVisibleNode(i))
                nodes_[static_cast<std::size_t>(i)].selected = true;
    } else if (ctrl) {
        nodes_[static_cast<std::size_t>(index)].selected = !nodes_[static_cast<std::size_t>(index)].selected;
        anchor_ = index;
    } else {
        for (auto& node : nodes_)
            node.selected = false;
        nodes_[static_cast<std::size_t>(index)].selected = true;
        anchor_ = index;
    }
    Notify(Prop::NodeSelection);
}
