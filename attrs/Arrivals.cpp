#include "attrs/Arrivals.h"

#include <algorithm>

namespace {

String Folded(const String& name) { return AsciiLowerCase(name); }

// Only the folder's own entries: a name with a path in it is none of them.
bool IsEntryName(const String& name) { return !name.empty() && name.find(u'\\') == String::npos; }

void Name(std::vector<String>& names, const String& name)
{
    const String folded = Folded(name);
    const auto same = [&](const String& named) { return Folded(named) == folded; };
    if (std::none_of(names.begin(), names.end(), same))
        names.push_back(name);
}

void Unname(std::vector<String>& names, const String& name)
{
    const String folded = Folded(name);
    names.erase(std::remove_if(names.begin(), names.end(), [&](const String& named) { return Folded(named) == folded; }),
                names.end());
}

}  // namespace

void Arrivals::Arrive(const String& name)
{
    if (IsEntryName(name))
        arrived_.insert(Folded(name));
}

bool Arrivals::Has(const String& name) const { return arrived_.count(Folded(name)) != 0; }

bool Arrivals::Forget(const String& name) { return arrived_.erase(Folded(name)) != 0; }

// An old name that got no new one went out of the folder.
void Arrivals::EndRename() { rename_.reset(); }

std::vector<String> Arrivals::Apply(const std::vector<FolderChange>& changes)
{
    std::vector<String> named;
    for (const FolderChange& change : changes) {
        if (change.kind != FolderChangeKind::RenamedTo)
            EndRename();
        if (change.kind != FolderChangeKind::Lost && change.kind != FolderChangeKind::Ended &&
            !IsEntryName(change.name))
            continue;
        switch (change.kind) {
        case FolderChangeKind::Added:
            Arrive(change.name);
            Name(named, change.name);
            break;
        case FolderChangeKind::Modified:
            if (Has(change.name))
                Name(named, change.name);
            break;
        case FolderChangeKind::Removed:
            Forget(change.name);
            Unname(named, change.name);
            break;
        case FolderChangeKind::RenamedFrom:
            rename_ = Rename{change.name, Forget(change.name)};
            Unname(named, change.name);
            break;
        case FolderChangeKind::RenamedTo:
            // A new name without its old one is no arrival: the old name is unknown.
            if (rename_ && rename_->arrived) {
                Arrive(change.name);
                Name(named, change.name);
            } else {
                Forget(change.name);
                Unname(named, change.name);
            }
            EndRename();
            break;
        case FolderChangeKind::Lost:
        case FolderChangeKind::Ended:
            break;
        }
    }
    return named;
}
