#include "Velmora/Debug/DebugMenuCells.hpp"

#include "Velmora/Shared/StoredFlag.hpp"
#include "system/bundle/Bundle.hpp"

namespace velmora {

using namespace sys::ui;

namespace {

void styleTitle(Label& label) {
    label.setFont(Font::systemFont(18));
}

} // namespace

void DebugMenuTitleTableViewCell::didInit() {
    TableViewCell::didInit();
    styleTitle(*titleLabel);
    contentView()->addSubview(titleLabel);
}

void DebugMenuTitleTableViewCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const Rect bounds = contentView()->bounds();
    titleLabel->setFrame({{16, 0}, {bounds.size.width - 32, 60}});
}

void DebugMenuTitleTableViewCell::configure(const std::any& configuration) {
    if (const auto* text = std::any_cast<std::string>(&configuration)) {
        titleLabel->setText(*text);
    }
}

std::string DebugMenuSwitchTableViewCell::title(Variables variable) {
    switch (variable) {
    case Variables::showTutorialOnStart:
        return "Show tutorial on start";
    case Variables::prodServer:
        return "Use prod Server";
    case Variables::showUnpublishedArticles:
        return "Show unpublished articles";
    }
    return {};
}

std::string DebugMenuSwitchTableViewCell::key(Variables variable) {
    const char* name = "";
    switch (variable) {
    case Variables::showTutorialOnStart:
        name = "showTutorialsOnAppLaunchDebug";
        break;
    case Variables::prodServer:
        name = "debugUseProdServer";
        break;
    case Variables::showUnpublishedArticles:
        name = "debugShowUnpublishedArticles";
        break;
    }
    return sys::Bundle::main().bundleIdentifier().value_or("") + "." + name;
}

bool DebugMenuSwitchTableViewCell::isOn(Variables variable, const sys::UserDefaults& defaults) {
    return storedFlag(defaults, key(variable));
}

void DebugMenuSwitchTableViewCell::didInit() {
    TableViewCell::didInit();
    styleTitle(*titleLabel);
    contentView()->addSubview(titleLabel);
    contentView()->addSubview(switchView);
    switchView->addAction([this](Control&) { valueChanged(); }, sys::ui::valueChanged);
}

void DebugMenuSwitchTableViewCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const Rect bounds = contentView()->bounds();
    const Size switchSize = switchView->sizeThatFits(bounds.size);
    switchView->setFrame(
        {{bounds.size.width - 16 - switchSize.width, bounds.midY() - switchSize.height / 2},
         switchSize});
    titleLabel->setFrame({{16, 0}, {switchView->frame().minX() - 24, 60}});
}

void DebugMenuSwitchTableViewCell::configure(const std::any& configuration) {
    if (const auto* shown = std::any_cast<Variables>(&configuration)) {
        variable = *shown;
        titleLabel->setText(title(*shown));
        switchView->setOn(isOn(*shown, defaults_), false);
    }
}

void DebugMenuSwitchTableViewCell::valueChanged() {
    if (variable) {
        defaults_.set(switchView->isOn(), key(*variable));
    }
}

} // namespace velmora
