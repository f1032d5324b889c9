// Which build of the web app the host shows: one downloaded in this run, one already on disk,
// or the copy built into the app. The first two carry the build's name (its URL, or the stored
// folder name) and its "index.html".
#pragma once

#include "system/foundation/URL.hpp"

#include <string>
#include <variant>

namespace wirelet {

struct DownloadResult {
    struct Downloaded {
        std::string version;
        sys::URL entryPage;
    };
    struct Cached {
        std::string version;
        sys::URL entryPage;
    };
    struct Hardcoded {
        sys::URL entryPage;
    };
    std::variant<Downloaded, Cached, Hardcoded> result;

    bool isHardcoded() const { return std::holds_alternative<Hardcoded>(result); }
    const sys::URL& entryPage() const {
        return std::visit([](const auto& r) -> const sys::URL& { return r.entryPage; }, result);
    }
    // The build's name; "hardcoded" for the built-in copy.
    std::string version() const {
        if (const auto* downloaded = std::get_if<Downloaded>(&result)) {
            return downloaded->version;
        }
        if (const auto* cached = std::get_if<Cached>(&result)) {
            return cached->version;
        }
        return "hardcoded";
    }
    // "downloaded", "cached" or "hardcoded".
    std::string kind() const {
        constexpr const char* kinds[] = {"downloaded", "cached", "hardcoded"};
        return kinds[result.index()];
    }
};

} // namespace wirelet
