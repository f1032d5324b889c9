// The debug menu's two rows: a title, and a switch bound to a debug flag in the user defaults.
#pragma once

#include "Velmora/Debug/DebugModel.hpp"
#include "system/defaults/UserDefaults.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/Switch.hpp"

#include <optional>

namespace velmora {

class DebugMenuTitleTableViewCell : public sys::ui::TableViewCell, public СonfigurableCell {
public:
    static constexpr const char* cellType = "DebugMenuTitleTableViewCell";
    void didInit() override;
    // A text is shown; any other value changes nothing.
    void configure(const std::any& configuration) override;
    std::shared_ptr<sys::ui::Label> titleLabel = sys::ui::make<sys::ui::Label>();
};

class DebugMenuSwitchTableViewCell : public sys::ui::TableViewCell, public СonfigurableCell {
public:
    static constexpr const char* cellType = "DebugMenuSwitchTableViewCell";
    enum class Variables { showTutorialOnStart, prodServer, showUnpublishedArticles };

    static std::string title(Variables variable);
    // The bundle identifier, a full stop and the variable's key name.
    static std::string key(Variables variable);
    static bool isOn(Variables variable, const sys::UserDefaults& defaults);

    explicit DebugMenuSwitchTableViewCell(
        sys::UserDefaults defaults = sys::UserDefaults::standard())
        : defaults_(std::move(defaults)) {}
    void didInit() override;
    // A variable is shown with its stored state; any other value changes nothing.
    void configure(const std::any& configuration) override;
    void valueChanged();

    std::shared_ptr<sys::ui::Label> titleLabel = sys::ui::make<sys::ui::Label>();
    std::shared_ptr<sys::ui::Switch> switchView = sys::ui::make<sys::ui::Switch>();
    std::optional<Variables> variable;

private:
    sys::UserDefaults defaults_;
};

} // namespace velmora
