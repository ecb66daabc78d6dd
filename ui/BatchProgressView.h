#pragma once
// How the main window lives through a batch that runs on its own thread. From the start it takes
// no input (the window disabled, the wait cursor) and refuses to close; it keeps painting and
// answering, as it is the thread's to do. A short batch shows nothing more. One that runs longer
// shows how far it has come in the window's caption and its taskbar button. When the batch ends,
// the window is as it was before.
#include <windows.h>

#include <cstdint>

#include "text/Text.h"
#include "ui/BatchRun.h"

class BatchProgressView {
public:
    // A batch that ends sooner shows nothing but the wait cursor.
    static constexpr std::uint64_t kQuietMilliseconds = 300;
    // The taskbar's steps per folder, so that a large folder moves the bar on while it runs.
    static constexpr std::uint64_t kStepsPerFolder = 1000;

    BatchProgressView() = default;
    ~BatchProgressView() { End(); }
    BatchProgressView(const BatchProgressView&) = delete;
    BatchProgressView& operator=(const BatchProgressView&) = delete;

    // The window is the one the batch runs for, until End.
    void Begin(HWND window);
    void Update(const BatchSnapshot& progress);
    void End();
    bool Busy() const { return begun_; }

private:
    HWND window_ = nullptr;
    bool begun_ = false;
    bool shown_ = false;
    std::uint64_t started_ = 0;

    // The window as it was before the batch.
    String caption_;
    bool enabled_ = true;
    HWND focus_ = nullptr;
};
