#pragma once
// What a batch tells whoever shows its progress. The batch works the same whether anyone
// watches or not: the calls carry counts and return nothing.
#include <cstddef>

class BatchProgress {
public:
    virtual ~BatchProgress() = default;
    // The folder list has this many entries; entries that name no folder are passed over.
    virtual void Begin(std::size_t folders) = 0;
    // The entry at this index (from 0) names a folder, whose listing holds this many files. Two
    // writers may each have a folder under way, and their announcements may come out of order.
    virtual void Folder(std::size_t index, std::size_t files) = 0;
    // One more file of a folder announced has been handled, counted or not.
    virtual void File() = 0;
    // Every entry is done; the summary follows. A batch that ends with an error never gets here.
    virtual void End() = 0;
};

// For a batch that nobody watches.
class NoBatchProgress : public BatchProgress {
public:
    void Begin(std::size_t) override {}
    void Folder(std::size_t, std::size_t) override {}
    void File() override {}
    void End() override {}
};
