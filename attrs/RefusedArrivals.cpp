#include "attrs/RefusedArrivals.h"

#include "attrs/ArrivalWrite.h"
#include "text/Exception.h"

void RefusedArrivals::Add(const String& path, const String& reason, std::uint64_t now)
{
    for (Refused& refused : trying_)
        if (SameText(refused.path, path)) {
            refused.reason = reason;
            return;
        }
    trying_.push_back({path, reason, now});
}

RefusedArrivals::GivenUp RefusedArrivals::Retry(std::uint64_t now)
{
    GivenUp givenUp;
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
        if (now - refused.since < kTryForMilliseconds) {
            still.push_back(std::move(refused));
            continue;
        }
        if (givenUp.paths.empty())
            givenUp.reason = refused.reason;
        givenUp.paths.push_back(refused.path);
        ++givenUp_;
    }
    trying_ = std::move(still);
    return givenUp;
}

String RefusedArrivalsText(const std::vector<String>& paths, const String& reason)
{
    constexpr std::size_t kNamed = 3;
    String text = UIntToStr(paths.size()) + u" 个新接收的文件无法去除只读属性：";
    for (std::size_t i = 0; i < paths.size() && i < kNamed; ++i)
        text += u"\n" + LastPathComponent(paths[i]);
    if (paths.size() > kNamed)
        text += u"\n……";
    if (!reason.empty())
        text += u"\n原因：" + reason;
    return text;
}
