// The observer lists of the ads module: members held weakly (a released member is no longer
// told), a second addition of the same member ignored, every current member told once per event.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace tilvane {

template <class Output>
class Outputs {
public:
    void add(const std::shared_ptr<Output>& output) {
        std::erase_if(members_, [](const auto& member) { return member.expired(); });
        const bool known = std::ranges::any_of(
            members_, [&](const auto& member) { return member.lock() == output; });
        if (output && !known) {
            members_.push_back(output);
        }
    }

    // Tells a copy of the current members, so a member added or released meanwhile changes
    // nothing of this event.
    void tell(const std::function<void(Output&)>& event) const {
        const auto members = members_;
        for (const auto& member : members) {
            if (const auto alive = member.lock()) {
                event(*alive);
            }
        }
    }

private:
    std::vector<std::weak_ptr<Output>> members_;
};

} // namespace tilvane
