// The reuse pool of a list: factories registered by reuse identifier, and views that left the
// screen waiting to be handed out again (prepared for reuse first).
#pragma once

#include "system/ui/ReusableView.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sys::ui {

class ReusePool {
public:
    using Factory = std::function<std::shared_ptr<ReusableView>()>;

    void registerFactory(const std::string& identifier, Factory factory);
    bool isRegistered(const std::string& identifier) const {
        return factories_.contains(identifier);
    }
    // A waiting view of that identifier, prepared for reuse, or a new one; null when nothing
    // is registered under it.
    std::shared_ptr<ReusableView> dequeue(const std::string& identifier);
    void enqueue(const std::shared_ptr<ReusableView>& view);
    std::size_t waiting(const std::string& identifier) const;
    // How many views the factories made, for tests of reuse.
    std::size_t made() const { return made_; }

private:
    std::map<std::string, Factory> factories_;
    std::map<std::string, std::vector<std::shared_ptr<ReusableView>>> waiting_;
    std::size_t made_ = 0;
};

} // namespace sys::ui
