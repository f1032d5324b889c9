// The quiz hub on a window over a records file of the test's own, its categories answered by a
// scripted quiz server, and the screens it hands to quiz play recorded instead of opened.
#pragma once

#include "Velmora/Database/RealmProvider.hpp"
#include "Velmora/Quiz/QuizInfo/QuizInfoViewController.hpp"
#include "Velmora/Quiz/QuizStatistic.hpp"
#include "system/nettesting/LoopbackServer.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/testing/TemporaryFolder.hpp"
#include "system/ui/NavigationController.hpp"
#include "system/ui/Window.hpp"

#include <string>
#include <vector>

namespace velmora::testing {

/// A categories reply with `count` categories (ids 1, 2, ...), each with the icon
/// `iconBase` + id + ".png".
std::string categoriesReply(int count, const std::string& iconBase = "file:///");

/// Category icons on a loopback server, each id in a colour and with a mark of its own.
struct CategoryIconServer {
    CategoryIconServer();
    /// The address the icons' ids are appended to.
    std::string base() const;

    sys::net::testing::LoopbackServer server;
};

/// Stores a quiz of `questions` questions, `correct` of them right and `answered` answered,
/// dated `minutesAgo` before now.
Quiz storeQuiz(sys::objectdb::Database& realm, bool finished, int questions, int correct,
               int answered, double minutesAgo, std::string categoryId = "1");
QuizStatistic storeStatistic(sys::objectdb::Database& realm, std::int64_t quizzes,
                             std::int64_t questions, std::int64_t correct);

struct QuizHubHarness {
    /// The categories the server answers with; none (a failure) when empty.
    explicit QuizHubHarness(std::string categories = categoriesReply(4),
                            std::function<void(sys::objectdb::Database&)> fill = {},
                            sys::ui::Size size = {390, 844});

    /// The hub's environment: the scripted manager, the defaults and the recorded hand-over.
    QuizInfoViewController::Environment environment();
    /// Shows the hub in its window and lets the categories load.
    void show();
    /// The hub shown again, as when one comes back to the quiz tab.
    void showAgain();
    void settle();
    std::shared_ptr<sys::ui::TableViewCell> cell(long section, long row) const;
    bool tapRow(long section, long row);

    sys::TestMainLoop loop;
    sys::testing::TemporaryFolder folder{"velmora-quiz-hub"};
    sys::objectdb::Database realm = RealmProvider::open(
        RealmProvider::configuration(folder.path() / RealmProvider::fileName), nullptr);
    std::string categories;
    int categoryRequests = 0;
    std::unique_ptr<QuizManager> manager;
    sys::UserDefaults defaults = sys::UserDefaults::inMemory();
    bool promotionAllowed = false;
    int promotionsPresented = 0;
    std::vector<std::string> opened;
    std::function<void()> continueFromAlert;
    QuizPlayHandOver handOver;
    std::shared_ptr<sys::ui::Window> window;
    std::shared_ptr<QuizInfoViewController> hub;
    std::shared_ptr<sys::ui::NavigationController> navigation;
};

} // namespace velmora::testing
