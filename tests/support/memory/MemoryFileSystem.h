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
    std::uint32_t RawAttributes(const String& path) const;  // the entry's own word, links not followed
    Bytes Content(const String& path) const;

    // Every call, with its name and path, before it does anything.
    std::function<void(const char* call, const String& path)> BeforeCall;
    // Every change to an entry, as the watch of its folder would hear of it.
    std::function<void(FolderChangeKind kind, const String& path)> Changed;
    // The time a new entry is created at, a file time.
    std::function<std::uint64_t()> Now;
    // Every attribute word written, in order.
    std::vector<std::pair<String, std::uint32_t>> writes;

    bool DirectoryExists(const String& path) override;
    bool FileExists(const String& path) override;
    std::vector<DirEntry> FindEntries(const String& path) override;
    std::uint32_t GetAttributes(const String& path) override;
    AttributeWrite SetAttributes(const String& path, std::uint32_t word) override;
    bool PlainFolderExists(const String& path) override;
    String LastFailure() override { return lastFailure_; }
    std::optional<FileIdentity> FolderIdentity(const String& path) override;
    Bytes ReadAllBytes(const String& path) override;
    void WriteAllBytes(const String& path, const Bytes& data) override;

private:
    struct Node {
        String name;
        std::uint32_t attributes = 0;
        std::uint64_t created = 0;
        std::uint64_t serial = 0;  // one a node, never used again
        bool directory = false;
        String linkTarget;  // not empty for a link
        bool locked = false;
        Bytes data;
        std::vector<std::unique_ptr<Node>> children;
        std::map<String, Node*> byName;  // ASCII-folded name -> first child of that name
    };

    Node* Find(const String& path, bool followLinks, int depth = 0) const;
    Node* FindChild(const Node& dir, const String& name) const;
    Node* Adopt(Node& dir, std::unique_ptr<Node> child);
    Node* Parent(const String& path, bool create);
    std::unique_ptr<Node> Detach(Node& parent, const String& name);
    void Hook(const char* call, const String& path);
    void Tell(FolderChangeKind kind, const String& path);
    std::unique_ptr<Node> NewNode(const String& name, bool directory);

    std::unique_ptr<Node> root_;
    String lastFailure_;
    std::uint64_t nodesMade_ = 0;
};

// The reasons the system gives, as the file errors quote them.
extern const char16_t* const kReasonSharingViolation;
extern const char16_t* const kReasonAccessDenied;
extern const char16_t* const kReasonFileNotFound;
