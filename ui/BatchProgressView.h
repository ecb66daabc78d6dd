#pragma once
// How the main window lives through a long batch that runs inside one of its handlers. A short
// batch shows nothing. One that runs longer shows how far it has come in the window's caption and
// its taskbar button, puts up the wait cursor, takes no input, refuses to close and keeps painting.
// When the batch ends, or an error ends it, the window is as it was before.
#include <windows.h>

#include <cstdint>

#include "attrs/BatchProgress.h"
#include "platform/Text.h"

class TfrmQuenbrook;

class BatchProgressView : public BatchProgress {
public:
    // A batch that ends sooner shows nothing at all.
    static constexpr std::uint64_t kQuietMilliseconds = 300;
    // How often the window is repainted and its progress brought up to date.
    static constexpr std::uint64_t kTurnMilliseconds = 50;
    // The taskbar's steps per folder, so that a large folder moves the bar on while it runs.
    static constexpr std::uint64_t kStepsPerFolder = 1000;

    explicit BatchProgressView(TfrmQuenbrook& form) : form_(form) {}
    ~BatchProgressView() override { Restore(); }
    BatchProgressView(const BatchProgressView&) = delete;
    BatchProgressView& operator=(const BatchProgressView&) = delete;

    void Begin(std::size_t folders) override;
    void Folder(std::size_t index, std::size_t files) override;
    void File() override;
    void End() override;

private:
    void Turn();
    void Show();
    void Update();
    void Restore();

    TfrmQuenbrook& form_;
    bool shown_ = false;
    std::uint64_t started_ = 0;
    std::uint64_t lastTurn_ = 0;

    std::size_t folders_ = 0;      // pieces in the folder list
    std::size_t folder_ = 0;       // the piece being worked on
    std::size_t folderFiles_ = 0;  // files in its listing
    std::size_t folderDone_ = 0;   // of those, handled
    std::uint64_t filesDone_ = 0;  // handled in all folders

    // The window as it was before the batch showed itself.
    String caption_;
    bool enabled_ = true;
    HWND focus_ = nullptr;
};
