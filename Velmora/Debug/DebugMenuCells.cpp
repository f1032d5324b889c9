/*
 * Lays out the debug menu's two kinds of row and ties the switch to a stored flag. Both are set up
 * once in `didInit` and then filled by `configure`, which takes an untyped value and ignores a
 * wrong type. The switch row reads its flag when configured and writes it back on each change,
 * under the same key.
 */
#include "Velmora/Debug/DebugMenuCells.hpp"

#include "Velmora/Shared/StoredFlag.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/ui/LayoutConstraint.hpp"

namespace velmora {

using namespace sys::ui;

namespace {

// The title sits 16 points in from the leading edge, 60 points high, and its height makes the
// row's.
void placeTitle(Label& label, View& content) {
    label.setFont(Font::systemFont(18));
    label.setTranslatesAutoresizingMaskIntoConstraints(false);
    // The label has to be in the content view before the constraints are activated, since they
    // need a common ancestor.
    content.addSubview(label.sharedAs<Label>());
    LayoutConstraint::activate({
        label.leadingAnchor().constraint(content.leadingAnchor(), 16),
        label.topAnchor().constraint(content.topAnchor()),
        label.bottomAnchor().constraint(content.bottomAnchor()),
        label.heightAnchor().constraint(60),
    });
}

} // namespace

void DebugMenuTitleTableViewCell::didInit() {
    TableViewCell::didInit();
    placeTitle(*titleLabel, *contentView());
    // Only this row pins the title's trailing edge; in the other one that side belongs to the
    // switch.
    titleLabel->trailingAnchor().constraint(contentView()->trailingAnchor(), -16)->setActive(true);
}

void DebugMenuTitleTableViewCell::configure(const std::any& configuration) {
    // The pointer form of `any_cast` gives null on another type instead of throwing. The match is
    // exact: a string literal would be ignored.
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
    // With the identifier "a.b" the server flag's key is "a.b.debugUseProdServer"; without an
    // identifier it begins with the full stop.
    return sys::Bundle::main().bundleIdentifier().value_or("") + "." + name;
}

bool DebugMenuSwitchTableViewCell::isOn(Variables variable, const sys::UserDefaults& defaults) {
    return storedFlag(defaults, key(variable));
}

void DebugMenuSwitchTableViewCell::didInit() {
    TableViewCell::didInit();
    placeTitle(*titleLabel, *contentView());
    switchView->setTranslatesAutoresizingMaskIntoConstraints(false);
    contentView()->addSubview(switchView);
    LayoutConstraint::activate({
        switchView->trailingAnchor().constraint(contentView()->trailingAnchor(), -16),
        switchView->centerYAnchor().constraint(contentView()->centerYAnchor()),
        switchView->leadingAnchor().constraintGreaterThanOrEqual(titleLabel->leadingAnchor(), 8),
    });
    // The cell owns the switch, so the action can hold a plain `this`; a shared pointer would form
    // a cycle.
    switchView->addAction([this](Control&) { valueChanged(); }, sys::ui::valueChanged);
}

void DebugMenuSwitchTableViewCell::configure(const std::any& configuration) {
    if (const auto* shown = std::any_cast<Variables>(&configuration)) {
        // Remembered for `valueChanged`, which has no other way to know which flag the switch
        // stands for.
        variable = *shown;
        titleLabel->setText(title(*shown));
        switchView->setOn(isOn(*shown, defaults_), false);
    }
}

void DebugMenuSwitchTableViewCell::valueChanged() {
    // Until a variable has been configured there is no key to write to, so a change is dropped.
    if (variable) {
        defaults_.set(switchView->isOn(), key(*variable));
    }
}

} // namespace velmora
