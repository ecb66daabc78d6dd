#include "attrs/Arrivals.h"


namespace {

String Folded(const String& name) { return AsciiLowerCase(name); }

// Only the folder's own entries: a name with a path in it is none of them.
bool IsEntryName(const String& name) { return !name.empty() && name.find(u'\\') == String::npos; }

// The names a batch of reports speaks of, each once, in the order first named; a name taken back
// leaves its place empty, so that a flood of reports costs a look-up or two each.
class Named {
public:
    void Add(const String& name)
    {
        if (at_.emplace(Folded(name), order_.size()).second)
            order_.push_back(name);
    }
    void Remove(const String& name) { at_.erase(Folded(name)); }
    std::vector<String> Take()
    {
        std::vector<String> names;
        for (std::size_t i = 0; i < order_.size(); ++i) {
            const auto named = at_.find(Folded(order_[i]));
            if (named != at_.end() && named->second == i)
                names.push_back(std::move(order_[i]));
        }
        return names;
    }

private:
    std::vector<String> order_;
    std::map<String, std::size_t> at_;  // a live name's place in order_
};

}  // namespace

void Arrivals::Arrive(const String& name)
{
    if (IsEntryName(name))
        arrived_.emplace(Folded(name), 0);
}

bool Arrivals::Has(const String& name) const { return arrived_.count(Folded(name)) != 0; }

bool Arrivals::Forget(const String& name) { return arrived_.erase(Folded(name)) != 0; }

// An old name that got no new one went out of the folder.
void Arrivals::EndRename() { rename_.reset(); }

std::vector<String> Arrivals::Apply(const std::vector<FolderChange>& changes)
{
    Named named;
    for (const FolderChange& change : changes) {
        if (change.kind != FolderChangeKind::RenamedTo)
            EndRename();
        if (change.kind != FolderChangeKind::Lost && change.kind != FolderChangeKind::Ended &&
            !IsEntryName(change.name))
            continue;
        switch (change.kind) {
        case FolderChangeKind::Added:
            Arrive(change.name);
            named.Add(change.name);
            break;
        case FolderChangeKind::Modified:
            if (Has(change.name))
                named.Add(change.name);
            break;
        case FolderChangeKind::Removed:
            Forget(change.name);
            named.Remove(change.name);
            break;
        case FolderChangeKind::RenamedFrom:
            rename_ = Rename{change.name, Forget(change.name)};
            named.Remove(change.name);
            break;
        case FolderChangeKind::RenamedTo:
            // A new name without its old one is no arrival: the old name is unknown.
            if (rename_ && rename_->arrived) {
                Arrive(change.name);
                named.Add(change.name);
            } else {
                Forget(change.name);
                named.Remove(change.name);
            }
            EndRename();
            break;
        case FolderChangeKind::Lost:
        case FolderChangeKind::Ended:
            break;
        }
    }
    return named.Take();
}
