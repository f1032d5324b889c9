// The user facts the sampling rules read: staff device, premium tier and experiments.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace lurkwell {

struct UserInfo {
    std::function<bool()> isVorbin;
    std::function<bool()> isPremium;
    // One text per experiment: its name, "/", its segment number in decimal.
    std::function<std::vector<std::string>()> experiments;

    // Takes the experiments as a map of name to segment number, read afresh on every call.
    static UserInfo make(std::function<bool()> isVorbin, std::function<bool()> isPremium,
                         std::function<std::map<std::string, std::int64_t>()> experiments) {
        return UserInfo{std::move(isVorbin), std::move(isPremium), [experiments] {
                            std::vector<std::string> texts;
                            for (const auto& [name, segment] : experiments()) {
                                texts.push_back(name + "/" + std::to_string(segment));
                            }
                            return texts;
                        }};
    }
};

} // namespace lurkwell
