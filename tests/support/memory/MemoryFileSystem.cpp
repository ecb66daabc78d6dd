/*
 * Answers file-system calls from a tree of nodes below a nameless root. A path is cut into
 * components; Find walks them down and follows links, while Parent stops at the folder the last
 * one belongs in. Entries come and go through Adopt and Detach, which keep a folder's child list,
 * the owner, in step with its name index of raw pointers. Reports go out through Tell once the
 * tree has changed, so a listener sees the new state. The service calls run the hook before their
 * lookup, so they work on whatever tree the hook leaves.
 */
#include "tests/support/memory/MemoryFileSystem.h"

#include "text/ErrorTexts.h"
#include "text/Exception.h"
#include "tests/support/SplitAt.h"

const char16_t* const kReasonSharingViolation =
    u"The process cannot access the file because it is being used by another process";
const char16_t* const kReasonAccessDenied = u"Access is denied";
const char16_t* const kReasonFileNotFound = u"The system cannot find the file specified";

namespace {

// Has to fold names just as the index keys do: Detach finds a child in the list by this test and
// then erases the index entry by its folded key.
bool SameName(const String& a, const String& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiUpper(a[i]) != AsciiUpper(b[i]))
            return false;
    return true;
}

// "\\server\share\x": a server is reached through its "\\server" part, never through "server".
bool IsNetworkPath(const String& path)
{
    // A third character other than a backslash is required, which also gives Components at least
    // one part to put the prefix back on.
    return path.size() > 2 && path[0] == u'\\' && path[1] == u'\\' && path[2] != u'\\';
}

// Empty parts are dropped, so doubled and trailing backslashes make no difference: "C:\a\\b" gives
// "C:", "a", "b", and "\\server\share" gives "\\server", "share".
std::vector<String> Components(const String& path)
{
    std::vector<String> parts;
    for (auto& part : SplitAt(path, u'\\'))
        if (!part.empty())
            parts.push_back(part);
    if (IsNetworkPath(path))
        parts.front() = u"\\\\" + parts.front();
    return parts;
}

// Absolute paths only: a drive and then names, or a network path. A relative path names nothing.
bool IsAbsolute(const String& path)
{
    // A forward slash rules a path out, because paths are split at backslashes only and "C:/a"
    // would pass as a single name.
    return ((path.size() >= 2 && path[1] == u':') || IsNetworkPath(path)) && path.find(u'/') == String::npos;
}

constexpr std::uint32_t kSymbolicLinkTag = 0xA000000C;

String Join(const String& dir, const String& name) { return dir + u"\\" + name; }

// Folds "." and ".." away, as the system does with a link's relative target.
String Normalized(const String& path)
{
    std::vector<String> kept;
    for (const auto& part : Components(path)) {
        if (part == u".")
            continue;
        if (part == u"..") {
            // The drive or server is never dropped, so surplus ".." parts stop there:
            // "C:\a\..\..\b" loses "a", keeps "C:" and ends as "C:\b".
            if (kept.size() > 1)
                kept.pop_back();
            continue;
        }
        kept.push_back(part);
    }
    String joined;
    for (const auto& part : kept)
        joined = joined.empty() ? part : Join(joined, part);
    return joined;
}

}  // namespace

MemoryFileSystem::MemoryFileSystem() : root_(std::make_shared<Node>())
{
    // Drives and servers are children of this node, so "C:" is looked up like any other name.
    root_->directory = true;
}

void MemoryFileSystem::Hook(const char* call, const String& path)
{
    if (BeforeCall)
        BeforeCall(call, path);
}

void MemoryFileSystem::Tell(FolderChangeKind kind, const String& path, bool folder)
{
    if (Changed)
        Changed(kind, path, folder);
}

std::shared_ptr<MemoryFileSystem::Node> MemoryFileSystem::NewNode(const String& name, bool directory)
{
    // The name is set before Adopt, which makes the index key from it. Serials count up from 1 and
    // go with the node, not with its path. Without a clock the creation time is 0.
    auto made = std::make_shared<Node>();
    made->name = name;
    made->directory = directory;
    made->attributes = directory ? FILE_ATTR_DIRECTORY : 0;
    made->created = Now ? Now() : 0;
    made->serial = ++nodesMade_;
    return made;
}

MemoryFileSystem::Node* MemoryFileSystem::FindChild(const Node& dir, const String& name) const
{
    // The index holds the first child of each name, as a search in creation order finds it.
    const auto found = dir.byName.find(AsciiLowerCase(name));
    return found == dir.byName.end() ? nullptr : found->second;
}

MemoryFileSystem::Node* MemoryFileSystem::Adopt(Node& dir, std::shared_ptr<Node> child)
{
    Node* adopted = child.get();
    // emplace leaves an existing key alone, so with two children of one name the index keeps
    // pointing at the first while the list holds both.
    dir.byName.emplace(AsciiLowerCase(adopted->name), adopted);
    dir.children.push_back(std::move(child));
    return adopted;
}

MemoryFileSystem::Node* MemoryFileSystem::Find(const String& path, bool followLinks, int depth) const
{
    // The depth counts links resolved one inside another. Past 16 the path counts as not found,
    // which ends the recursion when two links lead to each other.
    if (!IsAbsolute(path) || depth > 16)
        return nullptr;
    const auto parts = Components(path);
    Node* at = root_.get();
    String walked;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // Only "." is skipped in this walk; ".." is folded for link targets, by Normalized.
        if (parts[i] == u".")
            continue;
        at = FindChild(*at, parts[i]);
        if (!at)
            return nullptr;
        // This is the path as spelled, with links unresolved. A relative target met later is
        // joined to it and walked again from the root.
        walked = walked.empty() ? parts[i] : Join(walked, parts[i]);
        const bool last = i + 1 == parts.size();
        // A link in the middle is followed in any case, as the rest of the path lies behind it. At
        // the end it is followed only on request, so that a caller can look at the link itself.
        if (!at->linkTarget.empty() && (followLinks || !last)) {
            // A relative target is taken relative to the link's folder.
            const String target = IsAbsolute(at->linkTarget) ? at->linkTarget
                                                             : Join(ExtractFileDir(walked), at->linkTarget);
            // A link "C:\a\l" with the target "..\b" becomes "C:\a\..\b" and then "C:\b". The walk
            // goes on from the node found there.
            at = Find(Normalized(target), true, depth + 1);
            if (!at)
                return nullptr;
        }
        if (!last && !at->directory)
            return nullptr;
    }
    return at;
}

// Gives the folder that holds the last part, whether or not that part exists; for a single part
// such as "C:" it is the root. Null means an empty path, a missing folder with CREATE off, or a
// link above that leads nowhere.
MemoryFileSystem::Node* MemoryFileSystem::Parent(const String& path, bool create)
{
    auto parts = Components(path);
    if (parts.empty())
        return nullptr;
    parts.pop_back();
    Node* at = root_.get();
    String walked;
    for (const auto& part : parts) {
        walked = walked.empty() ? part : Join(walked, part);
        Node* next = FindChild(*at, part);
        if (!next) {
            if (!create)
                return nullptr;
            // Missing folders are made and told from the outermost inwards, each one being in the
            // tree before its report goes out.
            next = Adopt(*at, NewNode(part, true));
            Tell(FolderChangeKind::Added, walked, true);
        }
        // What is made below a link is made where it leads, as the system does.
        if (!next->linkTarget.empty() && !(next = Find(walked, true)))
            return nullptr;
        at = next;
    }
    return at;
}

void MemoryFileSystem::MakeDir(const String& path)
{
    Node* parent = Parent(path, true);
    const String name = LastPathComponent(path);
    // A name already taken is left as it is, be it a folder or a file, and nothing is told.
    if (FindChild(*parent, name))
        return;
    Adopt(*parent, NewNode(name, true));
    Tell(FolderChangeKind::Added, path, true);
}

void MemoryFileSystem::MakeFile(const String& path, std::uint32_t attributes, const Bytes& data)
{
    Node* parent = Parent(path, true);
    const String name = LastPathComponent(path);
    Node* node = FindChild(*parent, name);
    const bool added = !node;
    if (added)
        node = Adopt(*parent, NewNode(name, false));
    // An existing entry keeps its node, and with it the creation time, the serial and the lock;
    // the word and the data are replaced.
    node->attributes = attributes;
    node->data = data;
    Tell(added ? FolderChangeKind::Added : FolderChangeKind::Modified, path, false);
}

void MemoryFileSystem::MakeLink(const String& path, const String& target, bool toDirectory)
{
    Node* parent = Parent(path, true);
    // The node is not a directory even when the link leads to one. Only its attribute word says
    // so, and the folder's children are reached through the target.
    auto made = NewNode(LastPathComponent(path), false);
    made->linkTarget = target;
    made->attributes = 0x400 | (toDirectory ? FILE_ATTR_DIRECTORY : 0x20);
    made->created = Now ? Now() : 0;
    // No entry of the same name is replaced. The link goes behind it in the list, and lookups find
    // the earlier one until that is detached.
    Adopt(*parent, std::move(made));
    Tell(FolderChangeKind::Added, path, toDirectory);
}

// Takes the first child of that name out of the list and the index and hands its ownership to the
// caller, who drops it or adopts it elsewhere. Null when there is no such child.
std::shared_ptr<MemoryFileSystem::Node> MemoryFileSystem::Detach(Node& parent, const String& name)
{
    for (auto it = parent.children.begin(); it != parent.children.end(); ++it)
        if (SameName((*it)->name, name)) {
            std::shared_ptr<Node> detached = std::move(*it);
            parent.children.erase(it);
            // A link made under the same name may be next in line.
            const String key = AsciiLowerCase(name);
            // The index holds a raw pointer to the node just taken out, so the key must go before
            // that node can be freed.
            parent.byName.erase(key);
            for (const auto& child : parent.children)
                if (SameName(child->name, name)) {
                    parent.byName.emplace(key, child.get());
                    break;
                }
            return detached;
        }
    return nullptr;
}

bool MemoryFileSystem::Remove(const String& path)
{
    Node* parent = Parent(path, false);
    if (!parent)
        return false;
    // Kept until the end of the call, because the report still needs its attributes. The last part
    // is not followed, so removing a link leaves its target alone.
    const std::shared_ptr<Node> removed = Detach(*parent, LastPathComponent(path));
    if (!removed)
        return false;
    Tell(FolderChangeKind::Removed, path, IsFolder(*removed));
    return true;
}

bool MemoryFileSystem::Rename(const String& from, const String& to)
{
    Node* oldParent = Parent(from, false);
    // Both folders are looked up before anything is detached, so a missing destination leaves the
    // tree unchanged.
    Node* newParent = Parent(to, false);
    if (!oldParent || !newParent)
        return false;
    // The entry must leave its old place before the new name is cleared. In a change of case only,
    // "a.txt" to "A.TXT", clearing first would take out the very entry being moved.
    std::shared_ptr<Node> moved = Detach(*oldParent, LastPathComponent(from));
    if (!moved)
        return false;
    Detach(*newParent, LastPathComponent(to));
    // The name may change only while the node is in no folder, since the index key is made from it
    // on adoption.
    moved->name = LastPathComponent(to);
    const bool folder = IsFolder(*moved);
    Adopt(*newParent, std::move(moved));
    // Within one folder a rename; between two a removal and an addition, as each folder sees it.
    if (oldParent == newParent) {
        Tell(FolderChangeKind::RenamedFrom, from, folder);
        Tell(FolderChangeKind::RenamedTo, to, folder);
    } else {
        Tell(FolderChangeKind::Removed, from, folder);
        Tell(FolderChangeKind::Added, to, folder);
    }
    return true;
}

void MemoryFileSystem::SetRawAttributes(const String& path, std::uint32_t word)
{
    // Links are followed, so the word changes on the target while the report carries the path
    // given.
    if (Node* node = Find(path, true)) {
        node->attributes = word;
        Tell(FolderChangeKind::Modified, path, false);
    }
}

void MemoryFileSystem::MakeHardLink(const String& path, const String& existing)
{
    Node* original = Find(existing, true);
    if (!original || original->directory)
        return;
    MakeFile(path, original->attributes, original->data);
    // The second name is a node of its own with copies of the word and the data. The count is 2
    // however many names are made, as it is only asked whether it exceeds 1.
    original->names = 2;
    Find(path, false)->names = 2;
}

void MemoryFileSystem::SetLocked(const String& path, bool locked)
{
    if (Node* node = Find(path, true))
        node->locked = locked;
}

std::uint32_t MemoryFileSystem::RawAttributes(const String& path) const
{
    Node* node = Find(path, false);
    return node ? node->attributes : INVALID_FILE_ATTRIBUTES_WORD;
}

Bytes MemoryFileSystem::Content(const String& path) const
{
    Node* node = Find(path, true);
    return node ? node->data : Bytes();
}

bool MemoryFileSystem::DirectoryExists(const String& path)
{
    Hook("DirectoryExists", path);
    Node* node = Find(path, true);
    return node && node->directory;
}

bool MemoryFileSystem::FileExists(const String& path)
{
    Hook("FileExists", path);
    Node* node = Find(path, true);
    return node && !node->directory;
}

std::vector<DirEntry> MemoryFileSystem::FindEntries(const String& path)
{
    Hook("FindEntries", path);
    std::vector<DirEntry> entries;
    Node* dir = Find(path, true);
    if (!dir || !dir->directory)
        return entries;
    // The top of a drive or server lists no "." and "..": "C:\" has one part, "C:\a" has two.
    if (Components(path).size() > 1) {
        entries.push_back({u".", FILE_ATTR_DIRECTORY});
        entries.push_back({u"..", FILE_ATTR_DIRECTORY});
    }
    // A link is listed with its own word and creation time, not those of its target.
    for (const auto& child : dir->children)
        entries.push_back({child->name, child->attributes, child->created,
                           child->linkTarget.empty() ? 0u : kSymbolicLinkTag});
    return entries;
}

std::uint32_t MemoryFileSystem::GetAttributes(const String& path)
{
    Hook("GetAttributes", path);
    Node* node = Find(path, true);
    return node ? node->attributes : INVALID_FILE_ATTRIBUTES_WORD;
}

bool MemoryFileSystem::PlainFolderExists(const String& path)
{
    Hook("PlainFolderExists", path);
    // A link at the end is not followed, so a link to a folder gives false here and true from
    // DirectoryExists.
    Node* node = Find(path, false);
    return node && node->directory && node->linkTarget.empty();
}

// The entry the path names itself, kept alive while held; the folders above it are followed.
std::shared_ptr<MemoryFileSystem::Node> MemoryFileSystem::Shared(const String& path) const
{
    const auto parts = Components(path);
    if (!IsAbsolute(path) || parts.empty())
        return nullptr;
    const Node* parent = parts.size() == 1 ? root_.get() : Find(ExtractFileDir(path), true);
    const Node* entry = parent ? FindChild(*parent, parts.back()) : nullptr;
    if (!entry)
        return nullptr;
    // Find gives a raw pointer, so the list is searched for the shared one that owns the node. A
    // share of it keeps the folder alive after it is removed from the tree.
    for (const auto& child : parent->children)
        if (child.get() == entry)
            return child;
    return nullptr;
}

// Works on the node and not on the path, so a rename or removal does not change which entries it
// shows. It refers to the file system for the hook, the list of writes and the reports, so the
// file system must outlive it.
class MemoryFileSystem::Held : public HeldFolder {
public:
    Held(MemoryFileSystem& fs, std::shared_ptr<Node> folder, String path)
        : fs_(fs), folder_(std::move(folder)), path_(std::move(path))
    {
    }

    std::vector<DirEntry> Entries() override
    {
        fs_.Hook("Entries", path_);
        std::vector<DirEntry> entries{{u".", FILE_ATTR_DIRECTORY}, {u"..", FILE_ATTR_DIRECTORY}};
        for (const auto& child : folder_->children)
            entries.push_back({child->name, child->attributes, child->created,
                               child->linkTarget.empty() ? 0u : kSymbolicLinkTag});
        return entries;
    }

    EntryWriteResult WriteEntry(const String& name, const WordChange& change) override
    {
        const String path = path_ + u"\\" + name;
        fs_.Hook("WriteEntry", path);
        Node* entry = fs_.FindChild(*folder_, name);
        // The order of these tests decides the answer. A link to a folder gets past this one, its
        // node being no directory, and is answered as Link; a locked link is Link too, not
        // Refused.
        if (!entry || entry->directory)
            return EntryWriteResult{EntryWrite::Gone, String()};
        if (!entry->linkTarget.empty() || entry->names > 1)
            return EntryWriteResult{EntryWrite::Link, String()};
        if (entry->locked)
            return EntryWriteResult{EntryWrite::Refused, kReasonSharingViolation};
        const std::uint32_t word = change(entry->attributes);
        // A word that stays the same is no write: nothing is noted and nothing is told.
        if (word == entry->attributes)
            return EntryWriteResult{};
        entry->attributes = word;
        fs_.writes.emplace_back(path, word);
        fs_.Tell(FolderChangeKind::Modified, path, false);
        return EntryWriteResult{EntryWrite::Done, String(), true};
    }

private:
    MemoryFileSystem& fs_;
    const std::shared_ptr<Node> folder_;
    const String path_;  // where it was when it was taken: what the writes are noted under
};

std::unique_ptr<HeldFolder> MemoryFileSystem::HoldFolder(const String& path)
{
    Hook("HoldFolder", path);
    std::shared_ptr<Node> folder = Shared(path);
    if (!folder || !folder->directory || !folder->linkTarget.empty())
        return nullptr;
    String kept = path;
    // WriteEntry puts a backslash before the name, so trailing ones are cut here: "C:\a\" is kept
    // as "C:\a" and the write is noted as "C:\a\x".
    while (kept.size() > 1 && kept.back() == u'\\')
        kept.pop_back();
    return std::make_unique<Held>(*this, std::move(folder), kept);
}

// A folder made again under the same name is another folder, as on a real volume.
std::optional<FileIdentity> MemoryFileSystem::FolderIdentity(const String& path)
{
    Hook("FolderIdentity", path);
    const Node* node = Find(path, true);
    if (!node || !node->directory)
        return std::nullopt;
    // The first number is the same for each folder, so the serial alone tells them apart. A
    // renamed folder keeps its node and therefore its identity.
    return FileIdentity{1, node->serial};
}

Bytes MemoryFileSystem::ReadAllBytes(const String& path)
{
    Hook("ReadAllBytes", path);
    Node* node = Find(path, true);
    // A folder is refused with the same reason as a missing file.
    if (!node || node->directory)
        throw EFOpenError(CannotOpenFileText(path, kReasonFileNotFound));
    if (node->locked)
        throw EFOpenError(CannotOpenFileText(path, kReasonSharingViolation));
    return node->data;
}

void MemoryFileSystem::CreateFolder(const String& path)
{
    Hook("CreateFolder", path);
    const Node* node = Find(path, true);
    // The folders above must exist already, unlike in MakeDir. A folder that is there is accepted,
    // and MakeDir then changes nothing.
    if (!Parent(path, false) || (node && !node->directory))
        throw EFCreateError(CannotWriteFileText(path, kReasonAccessDenied));
    MakeDir(path);
}

void MemoryFileSystem::WriteAllBytes(const String& path, const Bytes& data)
{
    Hook("WriteAllBytes", path);
    Node* parent = Parent(path, false);
    Node* node = Find(path, true);
    // A lock gives the sharing violation, whatever else holds. A missing parent, a folder in the
    // file's place or bit 0x1 in the word gives access denied.
    if (!parent || (node && (node->directory || node->locked || (node->attributes & 0x1))))
        throw EFCreateError(
            CannotWriteFileText(path, node && node->locked ? kReasonSharingViolation : kReasonAccessDenied));
    if (!node) {
        MakeFile(path, 0x20, data);
        return;
    }
    // The file keeps its node, so its word, creation time and serial stay as they were.
    node->data = data;
}
