// The quiz tab's root screen: one grouped table with the categories row (a tap generates a new
// quiz), the statistics with the optional promotion card, and the history of quizzes, newest
// first, with swipe-to-delete and "Clear All". Unfinished quizzes are continued (after a
// continue alert, once per installation) and finished ones reviewed through quiz play.
#pragma once

#include "Velmora/Quiz/QuizInfo/QuizPlayHandOver.hpp"
#include "Velmora/Quiz/QuizManager.hpp"
#include "system/defaults/UserDefaults.hpp"
#include "system/objectdb/Results.hpp"
#include "system/ui/TableView.hpp"
#include "system/ui/ViewController.hpp"

#include <functional>
#include <optional>
#include <vector>

namespace velmora {

class QuizInfoViewController : public sys::ui::ViewController,
                               public sys::ui::TableViewDataSource,
                               public sys::ui::TableViewDelegate {
public:
    enum class Section { categories = 0, info = 1, history = 2 };

    struct Environment {
        QuizManager* manager;
        sys::UserDefaults defaults;
        QuizPlayHandOver handOver;
        /// Whether the promotion card may show now.
        std::function<bool(const sys::objectdb::Database&)> shouldShowPromotion;
        /// Presents the promotion screen for the card's tap.
        std::function<void()> presentPromotion;
        /// The height of the app's tab bar, 0 before the main screen is set up.
        std::function<double()> tabBarHeight;
        /// Opens the side menu, when the main screen is set up.
        std::function<void()> openMenu;

        /// The shared quiz client, the standard defaults, the app's hand-over to quiz play, the
        /// promotion's rules and the main screen.
        static Environment live();
    };

    explicit QuizInfoViewController(Environment environment = Environment::live());

    static std::string continueDialogShownKey();

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillTransitionToSize(sys::ui::Size size) override;
    void viewWillLayoutSubviews() override;
    bool perform(std::string_view selector, sys::ui::Object* sender) override;

    /// The sections shown: the info section only while a finished quiz is stored.
    std::vector<Section> sections() const;

    void startNewQuiz(const QuizServerCategory& category);
    void openQuiz(const Quiz& quiz);
    void deleteQuiz(const Quiz& quiz);
    void confirmDeletion(std::optional<std::string> title, std::optional<std::string> message,
                         std::function<void()> onDelete);
    bool confirmDeleteQuiz(const Quiz& quiz);
    void clearAll();
    void openMenu();
    void retryCategoriesLoad();
    void closePromotion();

    long numberOfSections(sys::ui::TableView&) override;
    long numberOfRows(sys::ui::TableView&, long section) override;
    std::shared_ptr<sys::ui::TableViewCell> cellForRow(sys::ui::TableView&,
                                                       const sys::ui::IndexPath&) override;
    std::optional<double> heightForRow(sys::ui::TableView&, const sys::ui::IndexPath&) override;
    std::optional<double> heightForHeader(sys::ui::TableView&, long section) override;
    std::optional<double> heightForFooter(sys::ui::TableView&, long) override { return 0.0; }
    std::shared_ptr<sys::ui::View> viewForHeader(sys::ui::TableView&, long section) override;
    /// The rows a tap opens something from are the rows that highlight.
    bool shouldHighlightRow(sys::ui::TableView& table, const sys::ui::IndexPath& path) override {
        return willSelectRow(table, path).has_value();
    }
    std::optional<sys::ui::IndexPath> willSelectRow(sys::ui::TableView&,
                                                    const sys::ui::IndexPath& path) override;
    void didSelectRow(sys::ui::TableView&, const sys::ui::IndexPath& path) override;

    bool showCalmira() const { return showCalmira_; }
    bool categoriesLoadFailed() const { return categoriesLoadFailed_; }
    const sys::objectdb::Results<Quiz>& items() const { return *items_; }

    std::shared_ptr<sys::ui::TableView> tableView;

private:
    std::optional<Section> section(long index) const;
    std::optional<Quiz> quizAt(const sys::ui::IndexPath& path) const;
    void loadCategories();
    /// Reloads the table with the sections of what is stored now.
    void reloadTable();
    /// The view below its safe area's top.
    sys::ui::Rect safeTableFrame() const;

    Environment environment_;
    /// Every stored quiz, newest first: a live query, read again after each write.
    std::optional<sys::objectdb::Results<Quiz>> items_;
    bool hasFinishedQuiz_ = false;
    bool showCalmira_ = false;
    bool categoriesLoadFailed_ = false;
};

} // namespace velmora
