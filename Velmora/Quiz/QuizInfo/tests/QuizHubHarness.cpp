/*
 * Builds a quiz hub that a test can drive without the real quiz screens or a real categories
 * request. The constructor fills the database first, then makes the manager over a scripted
 * transport, then the recording hand-over, and last the hub, which takes all three through its
 * environment. A category request is counted at once but answered from the main loop, so its reply
 * arrives when settle() runs that loop. Screens the hub asks for are noted by name in one list,
 * which the test compares afterwards. Stored quizzes and icon pictures are made from small,
 * predictable numbers.
 */
#include "Velmora/Quiz/QuizInfo/tests/QuizHubHarness.hpp"

#include "Velmora/Main/VLNavigationController.hpp"
#include "Velmora/Quiz/QuizContainer/QuizPlayScreens.hpp"
#include "Velmora/Quiz/tests/QuizPlayFixtures.hpp"
#include "system/ui/BezierPath.hpp"
#include "system/ui/graphics/DrawingContext.hpp"
#include "system/ui/graphics/ImageCodec.hpp"
#include "system/ui/graphics/PangoTextEngine.hpp"
#include "system/ui/testing/TouchDriver.hpp"

#include <array>

namespace velmora::testing {

namespace {

// A rounded tile in the id's colour with the id's mark in white.
std::string iconPicture(std::size_t id) {
    static constexpr std::array<std::array<double, 3>, 4> colours{{
        {0.10, 0.56, 1.00},
        {0.00, 0.80, 0.56},
        {1.00, 0.62, 0.10},
        {0.58, 0.36, 0.94},
    }};
    // Picked by id % 4 like the colours, so ids 1 to 4 take entries 1, 2, 3 and 0 and look
    // different from one another; id 5 looks like id 1 again.
    static constexpr std::array<const char*, 4> marks{"x", "x\u00b2", "%", "\u25b3"};
    const auto& colour = colours[id % colours.size()];
    using namespace sys::ui;
    const auto png = ImageCodec::pngData(ImageRenderer({120, 120}, 1).image([&](DrawingContext& c) {
        c.fill(BezierPath::roundedRect({{0, 0}, {120, 120}}, 28),
               Color::sRGB(colour[0], colour[1], colour[2], 1));
        TextAttributes centred;
        centred.paragraphStyle = ParagraphStyle{TextAlignment::center};
        c.drawText(AttributedString(marks[id % marks.size()], centred),
                   Font("DejaVu Sans", 56, FontWeight::bold), {0, 24}, {120, 1, std::nullopt},
                   Color::white());
    }));
    return {png.begin(), png.end()};
}

} // namespace

CategoryIconServer::CategoryIconServer()
    : server({{"GET", "/icons/(\\d+)\\.png", [](const httplib::Request& request, auto& response) {
                   // The route's pattern lets only digits through, so stoul has a number to read.
                   // The picture is drawn when the request comes, not when the server is made.
                   response.set_content(iconPicture(std::stoul(request.matches[1])), "image/png");
               }}}) {
    // the icons' marks are drawn by the text engine
    sys::ui::PangoTextEngine::install();
}

// Ends in a slash, so that base() + "3" + ".png" fits the route's pattern.
std::string CategoryIconServer::base() const {
    return server.url("/icons/").absoluteString();
}

// Writes the JSON by hand: iconBase goes in unescaped and must hold no quote or backslash. A count
// of 0 gives an empty list; even ids carry a text example, odd ids a formula.
std::string categoriesReply(int count, const std::string& iconBase) {
    std::string items;
    for (int id = 1; id <= count; ++id) {
        const bool text = id % 2 == 0;
        items += (id > 1 ? "," : "") + std::string(R"({"id": )") + std::to_string(id) +
                 R"(, "title": "Category )" + std::to_string(id) +
                 R"(", "premium": false, "icon": ")" + iconBase + std::to_string(id) +
                 R"(.png", "example": ")" + (text ? "Angles of a triangle" : "3x + 5 = 20") +
                 R"(", "exampleType": ")" + (text ? "text" : "example") + R"("})";
    }
    return R"({"items": [)" + items + "]}";
}

// The first `correct` questions are marked right and the others wrong, even those left unanswered;
// the first `answered` questions get the user's answer. With 10, 7, 9, questions 0 to 6 are right,
// 7 to 9 wrong, and question 9 has no answer picked. `answered` must not exceed `questions`, as it
// indexes the list.
Quiz storeQuiz(sys::objectdb::Database& realm, bool finished, int questions, int correct,
               int answered, double minutesAgo, std::string categoryId) {
    Quiz quiz;
    std::vector<QuizQuestion> list;
    for (int index = 0; index < questions; ++index) {
        QuizQuestion question;
        QuizAnswer answer;
        question.set(QuizQuestion::answers, {answer});
        question.set(QuizQuestion::stateId, index < correct ? QuizQuestion::answeredCorrectly
                                                            : QuizQuestion::answeredWrongly);
        list.push_back(question);
    }
    quiz.set(Quiz::questions, list);
    quiz.set(Quiz::finished, finished);
    quiz.set(Quiz::time, 125.0);
    quiz.set(Quiz::categoryId, std::move(categoryId));
    quiz.set(Quiz::date,
             sys::Date{sys::Date::now().timeIntervalSinceReferenceDate - minutesAgo * 60});
    realm.write([&] {
        realm.add(quiz);
        // answers are picked on stored questions, as quiz play does
        for (int index = 0; index < answered; ++index) {
            auto& question = list[static_cast<std::size_t>(index)];
            question.set(QuizQuestion::usersAnswer, question.get(QuizQuestion::answers).front());
        }
    });
    return quiz;
}

// Independent of storeQuiz, which leaves the statistic alone: a test that needs both must store
// both, with numbers that agree.
QuizStatistic storeStatistic(sys::objectdb::Database& realm, std::int64_t quizzes,
                             std::int64_t questions, std::int64_t correct) {
    QuizStatistic statistic;
    statistic.set(QuizStatistic::finishedQuizsCount, quizzes);
    statistic.set(QuizStatistic::questions, questions);
    statistic.set(QuizStatistic::correctAnswers, correct);
    realm.write([&] { realm.add(statistic); });
    return statistic;
}

QuizHubHarness::QuizHubHarness(std::string categories_,
                               std::function<void(sys::objectdb::Database&)> fill,
                               sys::ui::Size size)
    : categories(std::move(categories_)) {
    // Runs before the hub exists, so the hub's first appearance already finds these records.
    if (fill) {
        fill(realm);
    }
    QuizManager::Transport transport = [this](sys::net::UrlRequest request,
                                              std::function<void(sys::net::DataTaskResult)> done) {
        ++categoryRequests;
        // Posting the answer keeps it out of the request call itself. `categories` is read when
        // the task runs, so a test may still change it after the request was made.
        loop.post([this, request, done] {
            if (categories.empty()) {
                done(sys::net::UrlError(sys::net::UrlError::Code::timedOut,
                                        request.url.absoluteString()));
                return;
            }
            sys::net::HttpResponse response{request.url, 200, {}, {}};
            response.body.assign(categories.begin(), categories.end());
            done(response);
        });
    };
    // Must come before the hub, because environment() hands out manager.get() and the hand-over as
    // they are at that moment.
    manager = std::make_unique<QuizManager>(
        QuizManager::Environment{*sys::URL::fromString("https://quiz.test/app"), "1",
                                 [] { return std::string("en"); }, transport, &loop},
        realm);
    handOver = QuizPlayHandOver{
        [this](const QuizServerCategory& category) {
            opened.push_back("new " + category.get(QuizServerCategory::id));
            return sys::ui::make<sys::ui::ViewController>();
        },
        [this](const Quiz&) {
            opened.push_back("continue");
            return sys::ui::make<sys::ui::ViewController>();
        },
        [this](const Quiz&) {
            opened.push_back("review");
            return sys::ui::make<sys::ui::ViewController>();
        },
        // The app's own continue alert, whose positive button continues as the hub asked.
        [this](std::function<void()> onContinue) {
            opened.push_back("alert");
            // Kept so that a test can continue without finding and tapping the alert's button.
            continueFromAlert = onContinue;
            return quizPlayScreens(*manager, offlineHelp()).continueAlert(std::move(onContinue));
        },
    };
    hub = sys::ui::make<QuizInfoViewController>(environment());
    window = sys::ui::make<sys::ui::Window>(sys::ui::Rect{{0, 0}, size});
    window->setWindowSafeAreaInsets(sys::ui::EdgeInsets{47, 0, 34, 0});
    navigation = sys::ui::make<VLNavigationController>(hub);
}

QuizInfoViewController::Environment QuizHubHarness::environment() {
    // The promotion callback reads promotionAllowed when it is called, so a test can still set it
    // after construction, before show().
    return QuizInfoViewController::Environment{
        manager.get(),
        defaults,
        handOver,
        [this](const sys::objectdb::Database&) { return promotionAllowed; },
        [this] { ++promotionsPresented; },
        [] { return 0.0; },
        [] {}};
}

void QuizHubHarness::show() {
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    settle();
}

// Calls the appearance methods directly, without a disappearance before them.
void QuizHubHarness::showAgain() {
    hub->viewWillAppear(false);
    hub->viewDidAppear(false);
    settle();
}

// Two rounds, because the first layout can make cells that post work of their own: the second run
// of the loop does that work and the second layout places its outcome.
void QuizHubHarness::settle() {
    loop.runUntilIdle();
    window->layoutIfNeeded();
    loop.runUntilIdle();
    window->layoutIfNeeded();
}

std::shared_ptr<sys::ui::TableViewCell> QuizHubHarness::cell(long section, long row) const {
    return hub->tableView->cellForRow({section, row});
}

// A null cell counts as not tapped, so the caller gets false instead of a crash.
bool QuizHubHarness::tapRow(long section, long row) {
    auto shown = cell(section, row);
    const bool tapped = shown && sys::ui::testing::tap(*shown);
    settle();
    return tapped;
}

} // namespace velmora::testing
