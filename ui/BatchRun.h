#pragma once
// One batch on a thread of its own. The window starts it and goes on answering; the batch posts
// the window kBatchProgress now and then while it runs and kBatchDone once when it has ended,
// either way. The window reads how far it has come, and takes the result after the end.
#include <windows.h>

#include <atomic>
#include <optional>
#include <memory>
#include <vector>

#include "attrs/ChangeFilesAttrs.h"
#include "platform/Services.h"

constexpr UINT WM_BATCHPROGRESS = WM_APP + 0x20;
constexpr UINT WM_BATCHDONE = WM_APP + 0x21;

// How far a batch has come, as the window shows it.
struct BatchSnapshot {
    std::size_t folders = 0;      // entries in the folder list
    std::size_t folder = 0;       // the entry being worked on
    std::size_t folderFiles = 0;  // files in its listing
    std::size_t folderDone = 0;   // of those, handled
    std::uint64_t filesDone = 0;  // handled in all folders
};

class BatchRun : private BatchProgress {
public:
    // How often, at most, the window hears how far the batch has come.
    static constexpr std::uint64_t kReportMilliseconds = 50;

    // Makes the batch's thread; Start sets it going, once whoever hears of it holds the batch.
    BatchRun(HWND window, std::vector<String> folders, std::uint32_t mask, bool clear);
    void Start() { worker_->Wake(); }
    // Waits for the batch's end.
    ~BatchRun() override = default;
    BatchRun(const BatchRun&) = delete;
    BatchRun& operator=(const BatchRun&) = delete;

    BatchSnapshot Snapshot() const;
    // Whether the batch's thread has done its work: the one proof of its end. kBatchDone is only
    // a word that it may have come, which any program could post.
    bool Finished() const { return finished_.load(std::memory_order_acquire); }
    // After kBatchDone: the counts, or what the error box says of the error that ended the batch.
    BatchCounts Result();
    // Waits for the batch's thread to end.
    void Wait() { worker_.reset(); }
    const std::optional<String>& Error() const { return error_; }

private:
    void Run();
    void Begin(std::size_t folders) override;
    void Folder(std::size_t index, std::size_t files) override;
    void File() override;
    void End() override {}
    void Report();

    const HWND window_;
    const std::vector<String> folders_;
    const std::uint32_t mask_;
    const bool clear_;

    std::atomic<std::size_t> folderCount_{0};
    std::atomic<std::size_t> folder_{0};
    std::atomic<std::size_t> folderFiles_{0};
    std::atomic<std::size_t> folderDone_{0};
    std::atomic<std::uint64_t> filesDone_{0};
    std::uint64_t lastReport_ = 0;  // the batch's thread's own
    std::atomic<bool> finished_{false};

    BatchCounts counts_;
    std::optional<String> error_;
    std::unique_ptr<Worker> worker_;  // last: the thread goes first
};
