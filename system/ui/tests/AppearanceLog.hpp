// A controller that writes its appearance and containment callbacks to a shared log.
#pragma once

#include "system/ui/ViewController.hpp"

#include <memory>
#include <string>
#include <vector>

namespace sys::ui::testing {

using Log = std::shared_ptr<std::vector<std::string>>;

// Several controllers can write to one log, so it shows the order of callbacks between them; each
// entry starts with the controller's name, such as "a.didLoad". The log must not be null, as it is
// used unchecked.
class LoggingController : public ViewController {
public:
    LoggingController(std::string name, Log log)
        : name_(std::move(name))
        , log_(std::move(log)) {}

    void viewDidLoad() override { log_->push_back(name_ + ".didLoad"); }
    // The animated flag is dropped, so animated and plain transitions leave the same entries.
    void viewWillAppear(bool) override { log_->push_back(name_ + ".willAppear"); }
    void viewDidAppear(bool) override { log_->push_back(name_ + ".didAppear"); }
    void viewWillDisappear(bool) override { log_->push_back(name_ + ".willDisappear"); }
    void viewDidDisappear(bool) override { log_->push_back(name_ + ".didDisappear"); }
    // The base class runs first and the entry follows. A null parent means removal and is logged
    // as ".willMoveToNil".
    void willMoveToParent(ViewController* parent) override {
        ViewController::willMoveToParent(parent);
        log_->push_back(name_ + (parent ? ".willMoveToParent" : ".willMoveToNil"));
    }
    void didMoveToParent(ViewController* parent) override {
        ViewController::didMoveToParent(parent);
        log_->push_back(name_ + (parent ? ".didMoveToParent" : ".didMoveToNil"));
    }

private:
    std::string name_;
    Log log_;
};

} // namespace sys::ui::testing
