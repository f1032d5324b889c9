/*
 * Drives one quiz through a state variant. `applyState` builds the child screen for the current
 * state, and that screen's callback stores the next state and calls `applyState` again: generation
 * leads to start or failure, start to play, play to finish. `embed` swaps each new child into the
 * container inside a cross-dissolve. `startQuiz` and `stopQuiz` share `startDate` and `playing_`
 * to measure play time, and run on app notifications as well as on state changes. Callbacks hold
 * the container weakly, so a report that arrives after it is gone does nothing.
 */
#include "Velmora/Quiz/QuizContainer/QuizCoordinatorViewController.hpp"

#include "Velmora/Main/MainViewController.hpp"
#include "Velmora/Quiz/Alert/QuizAlertViewController.hpp"
#include "Velmora/Quiz/FailedCreateQuiz/FailedCreateQuizViewController.hpp"
#include "Velmora/Quiz/FinishQuiz/QuizFinishViewController.hpp"
#include "Velmora/Quiz/FinishQuiz/QuizResultShare.hpp"
#include "Velmora/Quiz/GeneratQuiz/QuizGenerateViewController.hpp"
#include "Velmora/Quiz/Quiz/QuizViewController.hpp"
#include "Velmora/Quiz/StartQuiz/QuizStartViewController.hpp"
#include "Velmora/Shared/RoundCorners.hpp"
#include "Velmora/Shared/ViewUtilities.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/ui/Animation.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/LayoutConstraint.hpp"
#include "system/ui/NavigationController.hpp"
#include "system/ui/Screen.hpp"
#include "system/ui/Window.hpp"
#include "system/ui/graphics/NamedImage.hpp"

#include <iostream>

namespace velmora {

using namespace sys::ui;

QuizCoordinatorViewController::Environment
QuizCoordinatorViewController::Environment::with(QuizManager& manager,
                                                 QuizHelpSteps::Environment help) {
    // The lambdas below keep this bare pointer, so the manager must outlive the environment and
    // the generation screens made through it.
    QuizManager* client = &manager;
    return Environment{
        [client] { return client->realm(); },
        [client](const QuizServerCategory& category,
                 std::function<void(std::optional<Quiz>)> report) {
            auto screen = make<QuizGenerateViewController>(
                category,
                [client](const std::string& categoryId, QuizManager::QuizCompletion completion) {
                    client->createQuiz(categoryId, std::move(completion));
                });
            screen->eventHandler =
                [report = std::move(report)](QuizGenerateViewController::Action action) {
                    report(std::move(action.quiz));
                };
            return std::shared_ptr<ViewController>(screen);
        },
        [client](const Quiz& quiz, std::function<void(Quiz)> report) {
            auto screen = make<QuizStartViewController>(quiz, client->realm());
            screen->eventHandler = [report =
                                        std::move(report)](QuizStartViewController::Action action) {
                report(std::move(action.quiz));
            };
            return std::shared_ptr<ViewController>(screen);
        },
        std::move(help),
        [] { return sys::Date::now(); },
    };
}

QuizCoordinatorViewController::Environment QuizCoordinatorViewController::Environment::live() {
    return with(QuizManager::shared(), QuizHelpSteps::Environment::live());
}

// `database_` is obtained through `environment_`, not through the parameter, which has been moved
// from by then. This relies on `environment_` being declared before `database_` in the class,
// since members are initialised in declaration order.
QuizCoordinatorViewController::QuizCoordinatorViewController(State state, Environment environment)
    : environment_(std::move(environment))
    , database_(environment_.database())
    , state_(std::move(state)) {
    startDate = environment_.now();
}

// Loading the view runs `viewDidLoad`, which ends in `applyState`. A container made with `Play`
// therefore has its clock running as soon as this returns, before it is shown.
void QuizCoordinatorViewController::didInit() {
    ViewController::didInit();
    // The view, the bar and the first child are made with the container.
    loadViewIfNeeded();
}

QuizCoordinatorViewController::~QuizCoordinatorViewController() = default;

void QuizCoordinatorViewController::loadView() {
    auto root = make<View>();
    root->setBackgroundColor(Color::sRGB(0.03, 0.35, 0.78, 1));
    setView(root);
}

void QuizCoordinatorViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    auto root = view();
    backgroundImageView =
        make<ImageView>(imageNamed("quizBackground", sys::Bundle::main(), Screen::main().scale()));
    containerView = make<View>();
    topView = make<QuizProgressView>();
    topView->setBackgroundColor(Color::white());
    topView->layer()->setCornerRadius(12);
    topView->layer()->setMaskedCorners(minXMaxYCorner | maxXMaxYCorner);
    std::weak_ptr<QuizCoordinatorViewController> weakSelf = weakAs<QuizCoordinatorViewController>();
    topView->eventHandler = [weakSelf](QuizProgressView::Action) {
        if (auto self = weakSelf.lock()) {
            self->close();
        }
    };
    // Later subviews lie above earlier ones, so the background must come first and the bar last.
    for (const auto& subview :
         std::vector<std::shared_ptr<View>>{backgroundImageView, containerView, topView}) {
        subview->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(subview);
    }
    pinToSuperview(*backgroundImageView);
    // The bar extends under the status bar: with a top inset of 47 its height is 47 + 50 = 97
    // points. The inset is read once, here, and counts as 0 when there is no key window.
    const auto window = Application::shared().keyWindow();
    const double safeTop = window ? window->safeAreaInsets().top : 0;
    LayoutConstraint::activate({
        topView->topAnchor().constraint(root->topAnchor()),
        topView->leftAnchor().constraint(root->leftAnchor()),
        topView->rightAnchor().constraint(root->rightAnchor()),
        topView->heightAnchor().constraint(safeTop + 50),
        containerView->topAnchor().constraint(topView->bottomAnchor()),
        containerView->leadingAnchor().constraint(root->leadingAnchor()),
        containerView->trailingAnchor().constraint(root->trailingAnchor()),
        containerView->bottomAnchor().constraint(root->bottomAnchor()),
    });
    setRootStatusBar(StatusBarStyle::darkContent);

    auto& center = sys::NotificationCenter::defaultCenter();
    // Binds a notification to a member function through the weak reference and keeps the token
    // with the container.
    const auto observe = [&](const char* name, void (QuizCoordinatorViewController::*call)()) {
        observations_.push_back(
            center.addObserver(name, nullptr, [weakSelf, call](const sys::Notification&) {
                if (auto self = weakSelf.lock()) {
                    ((*self).*call)();
                }
            }));
    };
    observe(ApplicationNotification::didEnterBackground, &QuizCoordinatorViewController::stopQuiz);
    observe(ApplicationNotification::willEnterForeground,
            &QuizCoordinatorViewController::startQuiz);
    // Stores the last stretch before the process ends. If going to the background has already
    // stopped play, `playing_` is false and nothing is added twice.
    observe(ApplicationNotification::willTerminate, &QuizCoordinatorViewController::stopQuiz);
    // Must come last: it uses `topView` and `containerView`, and may start the play clock.
    applyState();
}

void QuizCoordinatorViewController::setRootStatusBar(StatusBarStyle style) {
    if (auto main = currentMainViewController()) {
        main->statusBarStyle = style;
        main->setNeedsStatusBarAppearanceUpdate();
    }
}

void QuizCoordinatorViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(true, animated);
    }
}

// Gives the navigation bar back to the screen that follows and replaces the dark status bar style
// set in `viewDidLoad`.
void QuizCoordinatorViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(false, animated);
    }
    setRootStatusBar(StatusBarStyle::lightContent);
}

// Only moves the start of the stretch and stores nothing. Time since an earlier start is kept only
// if `stopQuiz` ran before this call.
void QuizCoordinatorViewController::startQuiz() {
    if (std::holds_alternative<Play>(state_)) {
        startDate = environment_.now();
        playing_ = true;
    }
}

// Adds the running stretch to the stored time: with 40 seconds stored, a start at 12:00:00 and a
// stop at 12:00:25 give 65. The `playing_` check lets several triggers call this in a row, such as
// the quit alert and then the background notification.
void QuizCoordinatorViewController::stopQuiz() {
    auto* play = std::get_if<Play>(&state_);
    if (!play || !playing_) {
        return;
    }
    // Cleared before the write, so a stretch whose write throws is logged and not added by a later
    // stop.
    playing_ = false;
    const sys::Date now = environment_.now();
    // The system clock can be set back during play; a negative difference counts as 0, so the
    // stored time does not shrink.
    const double stretch = std::max(0.0, now.timeIntervalSince(startDate));
    try {
        database_.write([&] { play->quiz.set(Quiz::time, play->quiz.get(Quiz::time) + stretch); });
    } catch (const std::exception& error) {
        std::cerr << "Quiz: the play time could not be stored: " << error.what() << '\n';
    }
    startDate = now;
}

// Call this after each change of `state_`. Each branch prepares the child for the state, and the
// transition at the end puts it on screen. `generate` and `play` point into `state_`, so they are
// valid only until the next state is assigned.
void QuizCoordinatorViewController::applyState() {
    std::weak_ptr<QuizCoordinatorViewController> weakSelf = weakAs<QuizCoordinatorViewController>();
    std::shared_ptr<ViewController> child;
    if (auto* generate = std::get_if<Generate>(&state_)) {
        // Kept outside `state_`, because the retry from the failed screen needs the category after
        // `Generate` has been replaced.
        category = generate->category;
        child = environment_.makeGenerateScreen(generate->category,
                                                [weakSelf](std::optional<Quiz> made) {
                                                    auto self = weakSelf.lock();
                                                    if (!self) {
                                                        return;
                                                    }
                                                    // `Start` carries no quiz, so the new one must be in
                                                    // `quiz` before `applyState` runs and reads it from
                                                    // there.
                                                    if (made) {
                                                        self->quiz = *made;
                                                        self->state_ = Start{};
                                                    } else {
                                                        self->state_ = Failed{};
                                                    }
                                                    self->applyState();
                                                });
        topView->update(std::nullopt);
    } else if (auto* play = std::get_if<Play>(&state_)) {
        quiz = play->quiz;
        // Play counts from here: generation and the start screen are no play time.
        startQuiz();
        auto screen = make<QuizViewController>(play->quiz, database_, environment_.help);
        // The handler keeps its own copy, since `play` points into `state_` and is left dangling
        // once `Finish` replaces the variant.
        const Quiz played = play->quiz;
        screen->eventHandler = [weakSelf, played](QuizViewController::Action action) {
            auto self = weakSelf.lock();
            if (!self) {
                return;
            }
            // Runs for both actions, so the marker of the last answer is redrawn as well.
            self->topView->update(played);
            if (action == QuizViewController::Action::finish) {
                // The clock must stop before the state changes: `stopQuiz` acts only while
                // `state_` holds `Play`, so in the other order the last stretch would be lost.
                self->stopQuiz();
                self->state_ = Finish{};
                self->applyState();
            }
        };
        child = screen;
        // The screen marks its question as the current one when its view loads: the bar shows
        // that mark.
        screen->loadViewIfNeeded();
        topView->update(play->quiz);
    } else if (std::holds_alternative<Start>(state_)) {
        // `Start` and `Finish` rely on the `quiz` member. When it is empty no child is built here,
        // and the fallback after the branches embeds a blank controller.
        if (quiz) {
            child = environment_.makeStartScreen(*quiz, [weakSelf](Quiz started) {
                if (auto self = weakSelf.lock()) {
                    self->state_ = Play{std::move(started)};
                    self->applyState();
                }
            });
        }
        topView->update(std::nullopt);
    } else if (std::holds_alternative<Finish>(state_)) {
        if (quiz) {
            auto screen = make<QuizFinishViewController>(*quiz, false, database_);
            screen->eventHandler = [weakSelf](QuizFinishViewController::Action action) {
                if (auto self = weakSelf.lock()) {
                    self->share(action.rect, action.senderView);
                }
            };
            child = screen;
        }
        topView->update(quiz);
    } else {
        auto screen = make<FailedCreateQuizViewController>();
        screen->eventHandler = [weakSelf](FailedCreateQuizViewController::Action) {
            auto self = weakSelf.lock();
            // Generation starts again with the category kept earlier. Without one, as when the
            // container was created in `Failed`, the action is ignored.
            if (self && self->category) {
                self->state_ = Generate{*self->category};
                self->applyState();
            }
        };
        child = screen;
    }
    if (!child) {
        child = make<ViewController>();
    }
    // The block holds the new child strongly, because nothing else owns it until `embed` stores
    // it. The swap happens inside the block so that the old and the new content dissolve into each
    // other.
    Animation::transition(*containerView, 0.3, transitionCrossDissolve | allowAnimatedContent,
                          [weakSelf, child] {
                              if (auto self = weakSelf.lock()) {
                                  self->embed(child);
                              }
                          });
}

void QuizCoordinatorViewController::embed(const std::shared_ptr<ViewController>& child) {
    // The old child has to be detached before the member is overwritten, or its view would stay in
    // the container under the new one. On the first call there is none.
    if (currentViewController) {
        currentViewController->removeFromParent();
        currentViewController->view()->removeFromSuperview();
    }
    currentViewController = child;
    // A child first, then on screen: its view's arrival in the window runs its appearance.
    addChild(child);
    // The child starts at the container's size, and the flexible mask makes it follow later size
    // changes, so it needs no constraints of its own.
    child->view()->setFrame(containerView->bounds());
    child->view()->setAutoresizingMask(flexibleWidth | flexibleHeight);
    containerView->addSubview(child->view());
    // Completes the `addChild` call above, once the view is in place.
    child->didMoveToParent(this);
}

// Only a quiz in play asks first; in the other states the container is popped at once, or nothing
// happens when there is no navigation controller.
void QuizCoordinatorViewController::close() {
    auto navigation = navigationController();
    if (!std::holds_alternative<Play>(state_)) {
        if (navigation) {
            navigation->popViewController(true);
        }
        return;
    }
    // The stretch is stored before the alert appears, so leaving needs no further write.
    stopQuiz();
    auto alert = make<QuizAlertViewController>(true);
    std::weak_ptr<QuizCoordinatorViewController> weakSelf = weakAs<QuizCoordinatorViewController>();
    alert->eventHandler = [weakSelf](QuizAlertViewController::Action action) {
        auto self = weakSelf.lock();
        if (!self) {
            return;
        }
        // The positive action means staying: it opens a new stretch of play. Any other action pops
        // the container.
        if (action == QuizAlertViewController::Action::positiveAction) {
            self->startQuiz();
        } else if (auto navigation = self->navigationController()) {
            navigation->popViewController(true);
        }
    };
    alert->setModalPresentationStyle(ModalPresentationStyle::overCurrentContext);
    alert->setModalTransitionStyle(ModalTransitionStyle::crossDissolve);
    if (navigation) {
        navigation->present(alert, true);
    } else {
        present(alert, true);
    }
}

// Shifts the rectangle from the container's coordinates to this view's by adding the container's
// top, then widens it by 10 points on each side and 10 at the bottom. With the container at y 97,
// a rectangle at (20, 100) of 300 by 200 becomes (10, 197) of 320 by 210.
void QuizCoordinatorViewController::share(Rect rect, const std::shared_ptr<View>& senderView) {
    const Rect container = containerView->frame();
    shareQuizResult(*this, *view(),
                    Rect{{rect.minX() - 10, rect.minY() + container.minY()},
                         {rect.width() + 20, rect.height() + 10}},
                    quizCategoryTitle(database_, quiz), senderView);
}

} // namespace velmora
