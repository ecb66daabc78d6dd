#include "ui/BatchRun.h"

#include "ui/ErrorReport.h"

BatchRun::BatchRun(HWND window, std::vector<String> folders, std::uint32_t mask, bool clear)
    : window_(window), folders_(std::move(folders)), mask_(mask), clear_(clear)
{
    worker_ = Platform().workers->Start([this] { Run(); });
}

void BatchRun::Run()
{
    try {
        counts_ = ChangeFilesAttrs(folders_, mask_, clear_, *this);
    } catch (const std::exception& error) {
        error_ = ErrorReportText(error);
    }
    finished_.store(true, std::memory_order_release);
    // A word that cannot be posted (a queue full of others) is made up for when the window's
    // loop next finds its queue empty (TfrmQuenbrook::Idle).
    ::PostMessageW(window_, WM_BATCHDONE, 0, 0);
}

BatchSnapshot BatchRun::Snapshot() const
{
    return BatchSnapshot{folderCount_, folder_, folderFiles_, folderDone_, filesDone_};
}

BatchCounts BatchRun::Result()
{
    Wait();
    return counts_;
}

void BatchRun::Begin(std::size_t folders)
{
    folderCount_ = folders;
    lastReport_ = Platform().clock->Milliseconds();
}

void BatchRun::Folder(std::size_t index, std::size_t files)
{
    // Of two folders under way, the later one in the list is shown: the place shown never goes back.
    if (index >= folder_) {
        folderDone_ = 0;
        folderFiles_ = files;
        folder_ = index;
    }
    Report();
}

void BatchRun::File()
{
    ++folderDone_;
    ++filesDone_;
    Report();
}

void BatchRun::Report()
{
    const std::uint64_t now = Platform().clock->Milliseconds();
    if (now - lastReport_ < kReportMilliseconds)
        return;
    lastReport_ = now;
    ::PostMessageW(window_, WM_BATCHPROGRESS, 0, 0);
}
