/*
 * Watches, for each wanted folder, the nearest one that exists on its path. FolderWait owns these
 * watches, null where none could be had, and lists the live ones for waiting; a report from one
 * rebuilds both lists.
 */
#include "attrs/FolderWait.h"

#include <algorithm>

#include "text/Exception.h"

std::unique_ptr<FolderWatch> WatchNearestFolder(const String& folder)
{
    FileSystemService& fs = *Platform().fs;
    String nearest = folder;
    for (;;) {
        while (!nearest.empty() && !fs.DirectoryExists(nearest)) {
            const String up = ExtractFileDir(nearest);
            // Only a shorter path continues the climb, so it ends even where a root is its own
            // parent.
            nearest = up.size() < nearest.size() ? up : String();
        }
        if (nearest.empty())
            return nullptr;
        std::unique_ptr<FolderWatch> watch;
        try {
            watch = Platform().watches->Watch(nearest, FolderWatchScope::FolderNames);
        } catch (const Exception&) {
            return nullptr;
        }
        // The next folder down may have come between the look and the watch.
        if (nearest.size() >= folder.size())
            return watch;
        // For C:\a\b\c with C:\a watched this gives C:\a\b; at the last step find returns npos and
        // the whole path is taken.
        const String below = folder.substr(0, folder.find(u'\\', nearest.size() + 1));
        if (!fs.DirectoryExists(below))
            return watch;
        nearest = folder;
    }
}

FolderWait::FolderWait(std::vector<String> folders) : folders_(std::move(folders)) { Rewatch(); }

bool FolderWait::NeedsLooks() const
{
    return std::any_of(watches_.begin(), watches_.end(), [](const auto& watch) { return !watch; });
}

bool FolderWait::TakeReported()
{
    bool came = false;
    for (FolderWatch* watch : waitOn_)
        if (!watch->TakeChanges().empty())
            came = true;
    // Only after the loop, since Rewatch empties the list it walks.
    if (came)
        Rewatch();
    return came;
}

void FolderWait::Rewatch()
{
    waitOn_.clear();
    watches_.clear();
    for (const String& folder : folders_) {
        watches_.push_back(WatchNearestFolder(folder));
        if (watches_.back())
            waitOn_.push_back(watches_.back().get());
    }
}
