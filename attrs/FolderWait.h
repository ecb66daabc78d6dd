#pragma once
// Waiting for folders that are not there yet. A folder's coming is reported by its parent; while
// the parent is missing too, by the nearest folder above that is there. Each report moves the wait
// down to the nearest folder there now.
#include <memory>
#include <vector>

#include "platform/Services.h"

// A watch on the sub-folder names of the nearest folder that is there on the way down to FOLDER
// (FOLDER itself when it is there). None where no folder on the way is there or can be watched.
std::unique_ptr<FolderWatch> WatchNearestFolder(const String& folder);

class FolderWait {
public:
    explicit FolderWait(std::vector<String> folders);

    const std::vector<String>& Folders() const { return folders_; }
    // What the thread waits on.
    const std::vector<FolderWatch*>& Watches() const { return waitOn_; }
    // Some folder has nothing on its way that reports (a drive not there, a share that keeps no
    // reports): only a look can tell of it.
    bool NeedsLooks() const;

    // Takes the reports; true when one came, and the wait has moved down to the folders there now.
    bool TakeReported();
    // Watches again from what is there now (a drive come).
    void Rewatch();

private:
    std::vector<String> folders_;
    std::vector<std::unique_ptr<FolderWatch>> watches_;  // one per folder, or none
    std::vector<FolderWatch*> waitOn_;                   // the same, those there
};
