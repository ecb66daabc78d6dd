/*
 * Queues refused files and retries them all in shared rounds, handing back those whose time has
 * run out; RefusedArrivalsText words the notice.
 */
#include "attrs/RefusedArrivals.h"

#include "attrs/ArrivalWrite.h"
#include "attrs/ChangeFilesAttrs.h"
#include "text/Exception.h"

void RefusedArrivals::Add(const String& path, const String& reason, std::uint64_t now)
{
    for (Refused& refused : trying_)
        if (SameText(refused.path, path)) {
            // The entry's since stays as it was, so a file refused anew does not get its five
            // minutes again.
            refused.reason = reason;
            return;
        }
    trying_.push_back({path, reason, now});
}

RefusedArrivals::GivenUp RefusedArrivals::Retry(std::uint64_t now)
{
    GivenUp givenUp;
    // One clock serves all the files: one added 9 s after the last round is tried about 1 s later.
    if (trying_.empty() || now - lastTry_ < kRetryMilliseconds)
        return givenUp;
    lastTry_ = now;
    std::vector<Refused> still;
    for (Refused& refused : trying_) {
        std::optional<String> why;
        try {
            why = ClearReadOnlyOfArrival(refused.path);
        } catch (const Exception&) {
            continue;  // gone: nothing is left to clear
        }
        if (!why)
            continue;
        refused.reason = *why;
        // A file first refused at 0 ms is kept at 299999 and given up at 300000.
        if (now - refused.since < kTryForMilliseconds) {
            still.push_back(std::move(refused));
            continue;
        }
        if (givenUp.paths.empty())
            givenUp.reason = refused.reason;
        givenUp.paths.push_back(refused.path);
        // Never lowered, so Count still includes these files once they have left trying_.
        ++givenUp_;
    }
    trying_ = std::move(still);
    return givenUp;
}

String RefusedArrivalsText(const std::vector<String>& paths, const String& reason)
{
    Refusals refused;
    for (const String& path : paths)
        refused.Add(path, reason);
    return UIntToStr(paths.size()) + u" 个新接收的文件无法去除只读属性：" + refused.NamesText(u"\n");
}
