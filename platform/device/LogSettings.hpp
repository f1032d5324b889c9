// A kit's logging switch: one shared instance per kit, created on first use and off at every
// launch; the class operations read and write that instance. A kit names its own settings class
// as `class KitLogSettings : public LogSettings<KitLogSettings> {};`.
#pragma once

#include <atomic>

namespace tilvane {

template <class Kit>
class LogSettings {
public:
    static Kit& sharedInstance() {
        static Kit settings;
        return settings;
    }
    bool isEnabledValue() const { return enabled_.load(); }
    void setIsEnabledValue(bool enabled) { enabled_.store(enabled); }

    static bool isEnabled() { return sharedInstance().isEnabledValue(); }
    static void setIsEnabled(bool enabled) { sharedInstance().setIsEnabledValue(enabled); }

private:
    std::atomic<bool> enabled_{false};
};

} // namespace tilvane
