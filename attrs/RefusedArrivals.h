#pragma once
// Arrived files whose read-only bit the file system would not clear (held open without sharing,
// kept unchangeable): each is tried again every so often for a while, since what held it often
// lets go; one that still cannot be changed then is given up and reported once.
#include <cstdint>
#include <optional>
#include <vector>

#include "text/Text.h"

class RefusedArrivals {
public:
    // How long a refused file is tried again, and how often.
    static constexpr std::uint64_t kTryForMilliseconds = 5 * 60 * 1000;
    static constexpr std::uint64_t kRetryMilliseconds = 10 * 1000;

    struct GivenUp {
        std::vector<String> paths;
        String reason;  // the system's, for the first of them
    };

    void Add(const String& path, const String& reason, std::uint64_t now);
    // Tries the files due again; a file cleared or gone is dropped. Returns those given up now.
    GivenUp Retry(std::uint64_t now);
    // When the next try is due, on the steady count; nothing while no file waits for one.
    std::optional<std::uint64_t> Due() const
    {
        return trying_.empty() ? std::nullopt : std::optional<std::uint64_t>(lastTry_ + kRetryMilliseconds);
    }
    // Files refused and not cleared since: still tried or given up.
    std::size_t Count() const { return trying_.size() + givenUp_; }

private:
    struct Refused {
        String path;
        String reason;
        std::uint64_t since = 0;
    };
    std::vector<Refused> trying_;
    std::size_t givenUp_ = 0;
    std::uint64_t lastTry_ = 0;
};

// The notice of files given up on: how many, the first few names and the system's reason.
String RefusedArrivalsText(const std::vector<String>& paths, const String& reason);
