/*
 * Plays a list of steps on the app's own screens and reports how they went. In run(), a photo step
 * closes the photo before it and opens a new `photo_`; the steps that follow go through timed() to
 * a method that taps, waits in waitOrThrow() and adds to that photo's result. solve() leaves the
 * solutions screen in `pager_`, which page(), openSteps() and share() need, so they belong after
 * it and before history(), which lets it go. A failed step costs the current photo, while a failed
 * launch ends the run.
 */
#include "Velmora/App/Driving/ScriptRun.hpp"

#include "Velmora/App/Driving/AppNotices.hpp"
#include "Velmora/App/Driving/CheckedScreenshot.hpp"
#include "Velmora/App/Driving/Controllers.hpp"
#include "Velmora/App/Driving/FirstLaunch.hpp"
#include "Velmora/App/Driving/PhoneShot.hpp"
#include "Velmora/App/Driving/PhotoFile.hpp"
#include "Velmora/Capture/CameraViewController.hpp"
#include "Velmora/History/HistoryViewController.hpp"
#include "Velmora/Main/MainViewController.hpp"
#include "Velmora/Main/TabBarViewController.hpp"
#include "Velmora/Pager/SolutionPagerController.hpp"
#include "Velmora/SideMenu/MenuController.hpp"
#include "Velmora/Solutions/HeaderCell.hpp"
#include "Velmora/Solutions/SeeStepsButtonCell.hpp"
#include "Velmora/Solutions/SolutionImageSectionPresenter.hpp"
#include "Velmora/Solutions/SolutionWithStepsSectionPresenter.hpp"
#include "Velmora/Solutions/WolframStepsContentView.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/camera/Camera.hpp"
#include "system/privacy/CameraAuthorization.hpp"
#include "system/ui/ActivitySheetView.hpp"
#include "system/ui/ActivityViewController.hpp"
#include "system/ui/NavigationController.hpp"
#include "system/ui/graphics/ImageCodec.hpp"
#include "system/ui/testing/TouchDriver.hpp"
#include "system/ui/testing/ViewQuery.hpp"

#include <algorithm>
#include <ctime>
#include <fstream>
#include <iostream>

namespace velmora::driving {

namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// How long the solutions' picture waits for the related videos' search.
constexpr auto relatedVideosLimit = std::chrono::seconds(10);

// How often a wait looks for the app's failure notices: each look walks the whole view tree,
// which at every one of the loop's millisecond rechecks would keep a processor busy.
constexpr auto noticeInterval = std::chrono::milliseconds(20);

// A step could not be taken for this photo; the run goes on with the next one.
class PhotoFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Clock is a steady clock, so a change of the system's time during a run cannot bend the
// durations.
double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The processor time of the whole process (all its threads) so far, in seconds.
double processorSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

using sys::ui::testing::findViewOfType;

// Replaces an existing file but does not make its folder, so callers create that first. A file
// that could not be opened is caught by the check after the write as well, because the stream
// stays failed.
void writeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
        throw PhotoFailure("cannot write " + path.string());
    }
}

} // namespace

// What is known of the photo in hand, from usePhoto() to finishPhoto(). Once `failed` is set,
// run() skips the photo's remaining steps and finishPhoto() counts it as failed.
struct ScriptRun::Photo {
    int index = 0;
    PhotoResult result;
    fs::path folder;
    bool failed = false;
};

ScriptRun::ScriptRun(std::function<std::shared_ptr<sys::ui::Window>()> window, Pace pace,
                     Options options, RunReport& report)
    : window_(std::move(window))
    , pace_(std::move(pace))
    , options_(std::move(options))
    , report_(report)
    , notices_(std::make_unique<AppNotices>()) {}

// Defined here, where Photo and AppNotices are complete types, as the deletion of the owned
// objects requires.
ScriptRun::~ScriptRun() = default;

// Returns 1 when a launch fails, and then without a summary; otherwise 0, even if photos failed,
// so a caller has to read the failures from the report.
int ScriptRun::run(const std::vector<ScriptStep>& steps) {
    const auto start = Clock::now();
    fs::create_directories(options_.pictures);
    fs::create_directories(options_.workFolder);
    for (const auto& step : steps) {
        if (step.kind == StepKind::launch) {
            try {
                launch();
            } catch (const std::exception& failure) {
                // There is no photo to blame at a launch, so the app's name takes the place of the
                // path.
                report_.photoFailed("velmora", failure.what());
                return 1;
            }
            continue;
        }
        if (step.kind == StepKind::photo) {
            // The earlier photo has to be closed first, because usePhoto() replaces `photo_` and
            // its result would be lost unreported.
            finishPhoto();
            usePhoto(step.file);
            continue;
        }
        if (step.kind == StepKind::staff) {
            finishPhoto();
            useStaffMenu();
            continue;
        }
        // Steps that come before the first photo have nothing to work on, and those after a
        // failure would start from the wrong screen.
        if (!photo_ || photo_->failed) {
            continue;
        }
        try {
            perform(step);
        } catch (const std::exception& failure) {
            // Marked before the report and the way back, so the photo counts as failed whatever
            // follows. The step's name is put in front of the reason.
            photo_->failed = true;
            report_.photoFailed(photo_->result.photo,
                                std::string(stepName(step.kind)) + ": " + failure.what());
            // the failure costs this photo only: the next one starts from the capture screen
            backToCapture();
        }
    }
    // No further photo step comes to close the last photo, so it is closed here, before its count
    // goes into the summary.
    finishPhoto();
    summary_.seconds = secondsSince(start);
    report_.summary(summary_);
    return 0;
}

void ScriptRun::perform(const ScriptStep& step) {
    switch (step.kind) {
    case StepKind::capture:
        return timed("capturing", [this] { capture(); });
    case StepKind::recognise:
        return timed("recognising", [this] { recognise(); });
    case StepKind::solve:
        return timed("solving", [this] { solve(); });
    case StepKind::pager:
        return timed("paging", [this] { page(); });
    case StepKind::steps:
        return timed("steps", [this] { openSteps(); });
    case StepKind::share:
        return timed("sharing", [this] { share(); });
    case StepKind::history:
        return timed("history", [this] { history(); });
    // run() handles these three kinds itself; they are listed so that the switch names them all
    // without a default.
    case StepKind::launch:
    case StepKind::photo:
    case StepKind::staff:
        return;
    }
}

// An action that throws leaves no stage line, because the report is made after it returns.
// Processor time covers all the process's threads and may exceed the elapsed time: two threads
// busy for one second count as two seconds.
void ScriptRun::timed(const std::string& stage, const std::function<void()>& action) {
    const auto start = Clock::now();
    const double processorStart = processorSeconds();
    action();
    report_.stage(stage, secondsSince(start), photo_ ? photo_->result.photo : fs::path(),
                  processorSeconds() - processorStart);
}

void ScriptRun::waitOrThrow(const std::function<bool()>& done, const std::string& what) {
    // What the app tells the person when its step fails ends the wait at once, with its words.
    std::optional<std::string> notice;
    // The first look is due at once; later ones are at least `noticeInterval` apart, while `done`
    // is tested on every recheck.
    auto nextLook = Clock::now();
    const bool came = pace_.waitFor(
        [&] {
            // Tested before the notices, so a step that has succeeded is not failed by a notice
            // showing at the same moment.
            if (done()) {
                return true;
            }
            if (Clock::now() < nextLook) {
                return false;
            }
            nextLook = Clock::now() + noticeInterval;
            notice = notices_->fresh(window_());
            return notice.has_value();
        },
        options_.limit);
    // A notice also ends the wait with true, so it has to be checked before `came`; otherwise a
    // failed step would pass as done.
    if (notice) {
        throw PhotoFailure(*notice);
    }
    if (!came) {
        throw PhotoFailure(what + " did not come");
    }
}

// Catches its own failures, so the run goes on to the next step. run() has closed the photo before
// this, so neither outcome touches the photo counts.
void ScriptRun::useStaffMenu() {
    try {
        if (!options_.staff) {
            throw std::runtime_error("the configuration names no local backend with its secret");
        }
        // Declared outside the lambda because a timed action returns nothing; the result is
        // reported after the stage's own line.
        StaffMenuUse use;
        timed("staff menu", [&] {
            use = driving::useStaffMenu(window_, pace_, *options_.staff,
                                        options_.screenshots ? std::optional(options_.pictures)
                                                             : std::nullopt);
        });
        report_.staffMenuUsed(use.item, use.alert, use.screenshots);
    } catch (const std::exception& failure) {
        report_.photoFailed("staff menu", failure.what());
    }
}

// The layout is brought up to date even when no pictures are wanted. The path returned is empty in
// that case, which the report takes as no picture.
fs::path ScriptRun::screenshot(const std::string& name) {
    auto window = window_();
    window->layoutIfNeeded();
    if (!options_.screenshots) {
        return {};
    }
    // Pictures taken with no photo open, such as the main screen at a first launch step, go
    // straight into the run's folder.
    const fs::path folder = photo_ ? photo_->folder : options_.pictures;
    fs::create_directories(folder);
    const fs::path path = folder / (name + ".png");
    saveCheckedScreenshot(*window, path, options_.pictures);
    if (photo_) {
        photo_->result.screenshots.push_back(path);
    }
    return path;
}

// Looked up afresh on each call and null while there is no window, so callers test the result.
std::shared_ptr<CameraViewController> ScriptRun::camera() const {
    auto window = window_();
    return window ? findController<CameraViewController>(window->rootViewController()) : nullptr;
}

void ScriptRun::launch() {
    timed("launching", [this] {
        // Waits through `pace_` directly, so no notices are looked for while there is no window to
        // search.
        if (!pace_.waitFor([this] { return window_() != nullptr; }, options_.limit)) {
            throw DriveError("the app made no window");
        }
        // the person allows the camera when the system asks
        sys::privacy::CameraAuthorization::shared().setAnswer(
            sys::privacy::CameraAuthorization::Status::authorized);
        // Comes after the camera's answer is set, because the walk may pass the camera's
        // permission step.
        passFirstLaunch(window_(), pace_, options_.limit);
    });
    // Taken outside the timing, so it does not add to the launch's seconds; the photo stages take
    // theirs inside.
    screenshot("main-screen");
}

// Brings the app back to the capture screen from wherever a photo's steps stopped. The presented
// screen goes first, then the pushed ones, and last a card still lying on the camera. Without a
// main screen or a camera it does nothing.
void ScriptRun::backToCapture() {
    auto main = activeMainViewController();
    auto screen = camera();
    if (!main || !screen) {
        return;
    }
    if (main->presentedViewController()) {
        main->dismiss(false);
    }
    if (auto navigation = screen->navigationController();
        navigation && navigation->topViewController() != screen) {
        navigation->popToRootViewController(false);
    }
    // The screens must have finished leaving before the camera's state is read and its button
    // tapped.
    pace_.settle();
    // a card left up (no solutions) goes away with the back button, as a person retakes
    if (screen->currentUIState == CameraViewController::UIState::verify ||
        screen->currentUIState == CameraViewController::UIState::error) {
        sys::ui::testing::tap(*screen->leftNavButton);
        pace_.settle();
    }
}

void ScriptRun::usePhoto(const fs::path& file) {
    // a photo that failed may have left its screens open
    backToCapture();
    // Drops the earlier photo's solutions, so a step that comes before this photo's solve() fails
    // and does not report the wrong answers.
    pager_.reset();
    // Counted before the file is read, so an unreadable photo is in the total too. The count also
    // serves as the photo's index, starting at 1.
    ++summary_.photos;
    photo_ = std::make_unique<Photo>();
    photo_->index = summary_.photos;
    photo_->result.photo = file;
    // The index keeps photos with equal file names apart: a third photo page.jpg gets the folder
    // 3-page.
    photo_->folder =
        options_.pictures / (std::to_string(photo_->index) + "-" + file.stem().string());
    // Marked after the way back to the capture screen and before any step of this photo, whose
    // waits then ask for fresh notices.
    notices_->mark(window_());
    try {
        const auto picture = readPhoto(file);
        // the camera sees only this photo, held upright over the page
        const fs::path lens = options_.workFolder / "camera" / std::to_string(photo_->index);
        fs::create_directories(lens);
        writeFile(lens / "photo.jpg", phoneShot(picture));
        // Switched over once the picture is fully prepared. If something above throws, the camera
        // keeps its earlier folder, but the photo is marked failed and none of its steps will
        // shoot.
        sys::camera::Camera::shared().setPhotoFolder(lens);
    } catch (const std::exception& failure) {
        photo_->failed = true;
        report_.photoFailed(file, failure.what());
    }
}

// Does nothing without an open photo, so run() can call it freely. A photo counts as solved when
// none of its steps failed, whichever steps the script had; a failed one was reported when it
// failed and is just counted here.
void ScriptRun::finishPhoto() {
    if (!photo_) {
        return;
    }
    if (photo_->failed) {
        ++summary_.failed;
    } else {
        ++summary_.solved;
        report_.solved(photo_->result);
    }
    photo_.reset();
    pager_.reset();
}

// Makes sure that the camera is on screen and ready to shoot. No picture is taken yet: recognise()
// taps the shutter.
void ScriptRun::capture() {
    waitOrThrow(
        [this] {
            auto shown = camera();
            return shown && shown->view()->window() &&
                   shown->currentUIState == CameraViewController::UIState::photo;
        },
        "the capture screen");
    pace_.settle();
    screenshot("capture");
}

void ScriptRun::recognise() {
    auto main = activeMainViewController();
    auto screen = camera();
    if (!main || !main->tabBar || !screen) {
        throw PhotoFailure("the capture screen is not shown");
    }
    // Remembered before the tap, so that the wait cannot end on an earlier photo's answer: with 2
    // requests so far, it needs a third.
    const auto sent = screen->recognitionRequests();
    if (!sys::ui::testing::tap(*main->tabBar->tabBar->snapButton)) {
        throw PhotoFailure("the shutter cannot be tapped");
    }
    waitOrThrow(
        [&] {
            // The request must have been made, its answer must be in, and the screen must have
            // moved on from its recognising state; any one alone could hold too early.
            return screen->recognitionRequests() > sent && !screen->isRecognizing() &&
                   screen->currentUIState != CameraViewController::UIState::recognize;
        },
        "the recognition's answer");
    pace_.settle();
    // Taken before the outcome is judged, so that a failure's report can name the picture.
    const auto card = screenshot("card");
    if (screen->currentUIState != CameraViewController::UIState::verify || !screen->inputEquation) {
        // Set without throwing, because the reason is reported right here: an exception would make
        // run() add a second line and would drop the stage's time.
        photo_->failed = true;
        // The screen says a slow service could not read the photo, as it says of every failure;
        // the report tells the two apart.
        if (const auto& error = screen->recognitionError(); error && error->timedOut()) {
            report_.photoFailed(photo_->result.photo,
                                "the recognition service did not answer in time");
            return;
        }
        report_.nothingRecognised(photo_->result.photo, card,
                                  notices_->fresh(window_()).value_or(""));
        return;
    }
    // Kept now, while the camera still holds the equation; the report prints both once the photo
    // is closed.
    photo_->result.problemText = screen->inputEquation->wolframInput;
    photo_->result.problemLatex = screen->inputEquation->latex;
}

void ScriptRun::solve() {
    auto screen = camera();
    auto navigation = screen ? screen->navigationController() : nullptr;
    if (!navigation || !sys::ui::testing::tap(*screen->equationCard->button)) {
        throw PhotoFailure("the problem card's button cannot be tapped");
    }
    waitOrThrow(
        [&] {
            // Assigned on every recheck and null until the solutions are the top screen. The
            // member then holds that screen for the steps that follow.
            pager_ =
                std::dynamic_pointer_cast<SolutionPagerController>(navigation->topViewController());
            return pager_ != nullptr;
        },
        "the solutions");
    pace_.settle();
    if (!pager_->solutions || pager_->solutions->empty()) {
        throw PhotoFailure("the answer service gave no solution");
    }
    for (const auto& solution : *pager_->solutions) {
        // The answer's lines are kept joined by the two characters "\n" for the LaTeX reader;
        // the report gives them as lines.
        std::string text = solution.original;
        // Searching on from `at + 1` steps over the line break just put in. The text x=1\nx=2,
        // with the backslash and the n as two characters, becomes two lines.
        for (auto at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1)) {
            text.replace(at, 2, "\n");
        }
        // The steps start empty; openSteps() fills them in later and finds the solution by its
        // title.
        photo_->result.solutions.push_back(
            {solution.title,
             std::move(text),
             {},
             solution.isImageSolution() ? solution.imageUrl.value_or("") : ""});
    }
    // The picture waits for the related videos; a search that finds none leaves its card unfilled
    // for good, and the picture then shows that.
    if (options_.screenshots) {
        // The answer of this wait is ignored on purpose: when the time is up, the picture is taken
        // as the screen stands and the photo does not fail.
        pace_.waitFor(
            [this] {
                window_()->layoutIfNeeded();
                return relatedVideosShown();
            },
            relatedVideosLimit);
        pace_.settle();
    }
    screenshot("solutions");
}

// True when there is nothing left to wait for, which includes a solutions screen without a related
// videos part.
bool ScriptRun::relatedVideosShown() const {
    const auto& videos = pager_->relatedVideoContentView;
    if (!videos) {
        return true;
    }
    // An empty list means that the cards are not there yet. It needs its own test, because all_of
    // is true for an empty range. A card is settled by a video or by its error view.
    return !videos->pages.empty() && std::ranges::all_of(videos->pages, [](const auto& card) {
        return card->item || card->hasErrorStateView();
    });
}

// Looks at the page now showing. A page that is out of range or has no rows yet counts as shown,
// so the wait cannot hang on it.
bool ScriptRun::picturesShown() const {
    const auto& pages = pager_->pages->orderedViewControllers;
    const auto current = static_cast<std::size_t>(pager_->pageControl->currentPage());
    if (current >= pages.size() || !pages[current]->adapter || !pages[current]->adapter->items) {
        return true;
    }
    // Only the picture rows that have a cell on screen download their picture.
    for (const auto& section : *pages[current]->adapter->items) {
        const auto picture = std::dynamic_pointer_cast<SolutionImageSectionPresenter>(section);
        // A picture is still awaited when its row has a live cell, no image and no failed
        // download; a failure ends the wait just as an image does.
        if (picture && !picture->imageEntity()->cell.expired() && !picture->imageEntity()->image &&
            !picture->imageEntity()->loadingFailed) {
            return false;
        }
    }
    return true;
}

void ScriptRun::page() {
    if (!pager_ || !pager_->pages) {
        throw PhotoFailure("the solutions are not shown");
    }
    auto scroll = pager_->pages->pageScrollView;
    // A single solution has no next page. The step then succeeds without a picture.
    if (pager_->solutions->size() < 2) {
        return;
    }
    const double width = scroll->bounds().width();
    // Drags four fifths of the width to the left, 312 points on a 390-point view, to turn to the
    // next page. The same drag to the right afterwards brings the first page back for the steps
    // that follow.
    sys::ui::testing::pan(*scroll, {-width * 0.8, 0});
    pace_.settle();
    waitOrThrow([this] { return picturesShown(); }, "the pictures of the solution");
    screenshot("solutions-next");
    sys::ui::testing::pan(*scroll, {width * 0.8, 0});
    pace_.settle();
}

void ScriptRun::openSteps() {
    if (!pager_) {
        throw PhotoFailure("the solutions are not shown");
    }
    auto button = sys::ui::testing::findView(pager_->view(), SeeStepsButtonCell::buttonIdentifier);
    if (!button) {
        return; // no solution has steps
    }
    if (!sys::ui::testing::tap(*button)) {
        throw PhotoFailure("\"See steps\" cannot be tapped");
    }
    auto window = window_();
    std::shared_ptr<WolframStepsContentView> sheet;
    waitOrThrow(
        [&] {
            // Searched in the whole window and not in the pager's view, where the button was
            // found.
            sheet = findViewOfType<WolframStepsContentView>(window);
            return sheet != nullptr;
        },
        "the steps");
    pace_.settle();
    screenshot("steps");
    // The sheet may belong to another kind of presenter or have no steps yet; the run then goes on
    // without recording any.
    if (auto steps = std::dynamic_pointer_cast<SolutionWithStepsSectionPresenter>(sheet->presenter);
        steps && steps->steps()) {
        for (auto& solution : photo_->result.solutions) {
            // The sheet is matched to its solution by title, and the break stops at the first
            // match, so of two solutions with equal titles the first gets the steps.
            if (solution.title != steps->title()) {
                continue;
            }
            for (const auto& step : *steps->steps()) {
                // "Step 1" and "x = 2" are joined as "Step 1 x = 2"; a step without a title is
                // given as it is.
                solution.steps.push_back(step.title.empty() ? step.original
                                                            : step.title + " " + step.original);
            }
            break;
        }
    }
    if (sheet->actionButton && sys::ui::testing::tap(*sheet->actionButton)) {
        // Later steps tap views of the screens below, so the sheet has to be gone before this one
        // ends.
        waitOrThrow([&] { return !findViewOfType<WolframStepsContentView>(window); },
                    "the steps sheet's closing");
    }
    pace_.settle();
}

void ScriptRun::share() {
    if (!pager_) {
        throw PhotoFailure("the solutions are not shown");
    }
    auto button = sys::ui::testing::findView(pager_->view(), HeaderCell::shareIdentifier);
    // A missing button is a failure here, unlike in openSteps(), where it means there is nothing
    // to open.
    if (!button || !sys::ui::testing::tap(*button)) {
        throw PhotoFailure("no solution can be shared");
    }
    std::shared_ptr<sys::ui::ActivityViewController> sheet;
    waitOrThrow(
        [&] {
            sheet =
                findController<sys::ui::ActivityViewController>(window_()->rootViewController());
            return sheet != nullptr;
        },
        "the share sheet");
    pace_.settle();
    screenshot("share-sheet");
    // the person saves the picture
    const auto shown = std::dynamic_pointer_cast<sys::ui::ActivitySheetView>(sheet->view());
    // Null if the sheet's view is of another type or has no button for saving; both give the same
    // message.
    const auto save = shown ? shown->buttonFor(sys::ui::ActivityType::saveToCameraRoll) : nullptr;
    if (!save || !sys::ui::testing::tap(*save)) {
        throw PhotoFailure("the share sheet offers no way to save the picture");
    }
    // The picture is read after the sharing has ended, as the pager then knows what was shared.
    waitOrThrow([&] { return !pager_->isSharing(); }, "the share sheet's closing");
    pace_.settle();
    if (auto picture = pager_->lastSharedPicture()) {
        // With screenshots turned off nothing has made this folder yet, and writeFile() does not.
        fs::create_directories(photo_->folder);
        const fs::path path = photo_->folder / "shared.png";
        writeFile(path, sys::ui::ImageCodec::pngData(*picture));
        photo_->result.sharedPicture = path;
    }
}

void ScriptRun::history() {
    auto screen = camera();
    auto main = activeMainViewController();
    if (!screen || !main) {
        throw PhotoFailure("the capture screen is not shown");
    }
    auto navigation = screen->navigationController();
    // Goes back through the app's own button when the solutions are open; without a preceding
    // solve() the camera should already be on top.
    if (pager_ && sys::ui::testing::tap(*pager_->backButton)) {
        waitOrThrow([&] { return navigation->topViewController() == screen; },
                    "the capture screen");
        pace_.settle();
    }
    // From here on page(), openSteps() and share() fail for this photo, as its solutions are
    // closed.
    pager_.reset();
    // The menu button first puts the card away, then opens the menu.
    std::shared_ptr<MenuController> menu;
    // With a card up, the first tap clears it and the second opens the menu. The limit of three
    // keeps a menu that never opens from looping for ever.
    for (int taps = 0; taps < 3 && !menu; ++taps) {
        sys::ui::testing::tap(*screen->leftNavButton);
        pace_.settle();
        // Looked up after the settling, so that a menu still on its way in is not missed and the
        // button tapped again.
        menu = findController<MenuController>(main->presentedViewController());
    }
    if (!menu) {
        throw PhotoFailure("the side menu does not open");
    }
    // The menu's rows are its own table's cells, which the touch driver does not reach through
    // the sliding container: the row's selection is made as the table makes it on a tap.
    auto row = sys::ui::testing::findViewWithText(
        menu->view(), sys::Bundle::main().localizedString("historyMenu"));
    // The row is found by its text in the app's current language, so the step does not depend on
    // English.
    menu->select(MenuController::Option::history, row);
    std::shared_ptr<HistoryViewController> list;
    waitOrThrow(
        [&] {
            list = findController<HistoryViewController>(main->presentedViewController());
            return list != nullptr;
        },
        "the history");
    pace_.settle();
    screenshot("history");
    // Closed without animation, then awaited, so that the photo's last screen is the capture
    // screen again.
    main->dismiss(false);
    waitOrThrow([&] { return !main->presentedViewController(); }, "the capture screen");
    pace_.settle();
}

} // namespace velmora::driving
