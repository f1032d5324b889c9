// The last row of the question screen: the help button and the main button side by side. The
// main button checks the chosen answer, then moves on; its look follows the cell's state.
#pragma once

#include "system/ui/Button.hpp"
#include "system/ui/LayoutConstraint.hpp"
#include "system/ui/TableViewCell.hpp"

#include <functional>

namespace velmora {

class QuizActionsTableViewCell : public sys::ui::TableViewCell {
public:
    static constexpr const char* helpIdentifier = "QuizActions.help";
    static constexpr const char* actionIdentifier = "QuizActions.action";

    enum class Action { action, help };
    struct State {
        enum class Kind { check, next, finish };
        Kind kind = Kind::check;
        bool enabled = false;
        static State check(bool enabled) { return {Kind::check, enabled}; }
        static State next() { return {Kind::next, true}; }
        static State finish() { return {Kind::finish, true}; }
    };

    void didInit() override;
    void prepareForReuse() override;
    void setState(State state);
    const State& state() const { return state_; }

    std::function<void(Action)> eventHandler;
    std::shared_ptr<sys::ui::Button> helpButton;
    std::shared_ptr<sys::ui::Button> actionButton;

private:
    void updateActionButton();
    void updateInsets();

    State state_;
    std::shared_ptr<sys::ui::LayoutConstraint> leading_;
    std::shared_ptr<sys::ui::LayoutConstraint> trailing_;
};

/// The two-button row of the quiz screens (help or previous on the left, the main action on the
/// right), each button 56 high, 8 apart, inside the device's side insets. Answers the leading
/// and trailing constraints, which `prepareForReuse` updates.
std::pair<std::shared_ptr<sys::ui::LayoutConstraint>, std::shared_ptr<sys::ui::LayoutConstraint>>
layOutQuizButtonRow(sys::ui::View& contentView, sys::ui::Button& left, sys::ui::Button& right);

/// The white-bordered, clear button style of the left button of that row.
void styleOutlinedQuizButton(sys::ui::Button& button, const std::string& title);

} // namespace velmora
