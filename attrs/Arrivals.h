#pragma once
// Which files of a watched folder have arrived while it was watched, worked out from what the
// system reports about the folder. A file arrives when it comes to lie in the folder: created
// there, moved in from elsewhere, or renamed from a name that had itself arrived (a temporary
// name to the final one). A file that was there before the watch began never arrives, whatever
// is done to it later: renamed, made read-only, written to.
#include <optional>
#include <map>
#include <vector>

#include "platform/Services.h"

class Arrivals {
public:
    // The arrived files these changes speak of (created, moved in, renamed to, changed), in the
    // order they were first named. Lost and Ended name no file and are passed over: what was
    // lost only the folder itself can tell (Arrive).
    std::vector<String> Apply(const std::vector<FolderChange>& changes);
    // A file the folder shows to be new.
    void Arrive(const String& name);
    // Whether the file has arrived and is still there under that name, as far as reported.
    bool Has(const String& name) const;
    // The file is no arrival (any more); true when it had been one.
    bool Forget(const String& name);

private:
    struct Rename {
        String from;
        bool arrived = false;
    };

    void EndRename();

    std::map<String, std::size_t> arrived_;  // names folded as the program compares names; the value unused
    // The old name of a rename whose new name has not been reported yet: the pair may be split
    // between two reads of the system's reports.
    std::optional<Rename> rename_;
};
