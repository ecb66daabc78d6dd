#pragma once
// Windows file-system semantics in memory: names compared without case, enumeration in creation
// order (so a test can prove that nothing sorts), attribute words kept verbatim, links that
// resolve to their targets, creation times, a hook that runs before every call so a test can
// change the tree between two of them, and one that hears every change as a folder watch would.
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/Services.h"

class MemoryFileSystem : public FileSystemService {
public:
    MemoryFileSystem();

    // Building the tree (parents are created as needed).
    void MakeDir(const String& path);
    void MakeFile(const String& path, std::uint32_t attributes = 0x20, const Bytes& data = {});
    void MakeLink(const String& path, const String& target, bool toDirectory);
    bool Remove(const String& path);  // with everything below it
    // Moves an entry to another name or folder, replacing what was there.
    bool Rename(const String& from, const String& to);
    // A word changed by another program: not among the writes.
    void SetRawAttributes(const String& path, std::uint32_t word);
    void SetLocked(const String& path, bool locked);  // open for reading or writing fails
    // A second name of the file at EXISTING (a hard link): both names refuse every write, so the
    // one word kept for each name never has to follow the other.
    void MakeHardLink(const String& path, const String& existing);
    std::uint32_t RawAttributes(const String& path) const;  // the entry's own word, links not followed
    Bytes Content(const String& path) const;

    // Every call, with its name and path, before it does anything.
    std::function<void(const char* call, const String& path)> BeforeCall;
    // Every change to an entry, as the watch of its folder would hear of it; FOLDER: the entry is
    // a folder, or a link to one.
    std::function<void(FolderChangeKind kind, const String& path, bool folder)> Changed;
    // The time a new entry is created at, a file time.
    std::function<std::uint64_t()> Now;
    // Every attribute word written, in order.
    std::vector<std::pair<String, std::uint32_t>> writes;

    bool DirectoryExists(const String& path) override;
    bool FileExists(const String& path) override;
    std::vector<DirEntry> FindEntries(const String& path) override;
    std::uint32_t GetAttributes(const String& path) override;
    bool PlainFolderExists(const String& path) override;
    // Held, a folder stays what it was, wherever it is moved and whatever comes to its path.
    std::unique_ptr<HeldFolder> HoldFolder(const String& path) override;
    std::optional<FileIdentity> FolderIdentity(const String& path) override;
    Bytes ReadAllBytes(const String& path) override;
    void WriteAllBytes(const String& path, const Bytes& data) override;
    void CreateFolder(const String& path) override;

private:
    struct Node {
        String name;
        std::uint32_t attributes = 0;
        std::uint64_t created = 0;
        std::uint64_t serial = 0;  // one a node, never used again
        bool directory = false;
        String linkTarget;  // not empty for a link
        bool locked = false;
        std::uint32_t names = 1;  // more than one: a hard link
        Bytes data;
        std::vector<std::shared_ptr<Node>> children;
        std::map<String, Node*> byName;  // ASCII-folded name -> first child of that name
    };

    Node* Find(const String& path, bool followLinks, int depth = 0) const;
    Node* FindChild(const Node& dir, const String& name) const;
    Node* Adopt(Node& dir, std::shared_ptr<Node> child);
    Node* Parent(const String& path, bool create);
    std::shared_ptr<Node> Detach(Node& parent, const String& name);
    std::shared_ptr<Node> Shared(const String& path) const;
    void Hook(const char* call, const String& path);
    void Tell(FolderChangeKind kind, const String& path, bool folder);
    static bool IsFolder(const Node& node) { return (node.attributes & FILE_ATTR_DIRECTORY) != 0; }
    std::shared_ptr<Node> NewNode(const String& name, bool directory);
    class Held;

    std::shared_ptr<Node> root_;
    std::uint64_t nodesMade_ = 0;
};

// The reasons the system gives, as the file errors quote them.
extern const char16_t* const kReasonSharingViolation;
extern const char16_t* const kReasonAccessDenied;
extern const char16_t* const kReasonFileNotFound;
