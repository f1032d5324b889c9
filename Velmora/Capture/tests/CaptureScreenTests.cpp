// The capture screen driven as a person would: the shutter (the tab bar's notification), the
// card's button and the menu/back button, with a camera that sees the photo fixture.
#include "Velmora/Capture/tests/CaptureScreenFixture.hpp"
#include "Velmora/Pager/SolutionPagerController.hpp"
#include "system/ui/math/MathFormula.hpp"
#include "system/ui/testing/PictureCheck.hpp"
#include "system/ui/testing/Screenshot.hpp"

namespace velmora::testing {
namespace {

using namespace std::chrono_literals;

// Drives the capture screen from shutter to solution pager, with the test itself answering the
// recognition requests and solve queries, and checks the state, card and snackbars after each
// step. The usual path is to show the screen, go online, snap, answer the recognition, settle,
// then tap the card's button and answer the solve. Requests and queries are counted separately
// from zero in the order the screen makes them, so an index in a test depends on the snaps and
// solves before it. An answer may carry a delay, which advancing the loop then plays out.
TEST_F(CaptureScreenTest, ShutterRecognisesStoresShowsTheCardAndSolvingOpensThePager) {
    show();
    ASSERT_TRUE(std::filesystem::exists(photoFixture()));
    EXPECT_EQ(camera->currentUIState, State::photo);
    ASSERT_TRUE(camera->session && camera->session->isRunning()) << "built on appearing";
    snap();
    EXPECT_EQ(lastSnackbar(), text("internetNotConnectedMsg")) << "no connection yet";
    EXPECT_TRUE(recognition.requests.empty());

    setOnline(true);
    snap();
    EXPECT_EQ(camera->currentUIState, State::recognize);
    EXPECT_TRUE(camera->finderView->spinner->isAnimating());
    EXPECT_FALSE(camera->finderView->recognizingLabel->isHidden());
    ASSERT_EQ(recognition.requests.size(), 1u);
    // Shapes are compared rather than sizes, since the sent image and the finder's frame need not
    // share a scale. The tolerance leaves room for a cut rounded to whole pixels.
    const auto sent = recognition.sentImage(0);
    const auto finder = camera->finderView->equationViewFinder->frame().size;
    EXPECT_NEAR(sent.size().width / sent.size().height, finder.width / finder.height, 0.05)
        << "the photo is cut to the viewfinder";
    snap();
    EXPECT_EQ(recognition.requests.size(), 1u) << "the shutter does nothing while recognising";
    ASSERT_TRUE(tap(*camera->leftNavButton));
    EXPECT_EQ(camera->currentUIState, State::recognize) << "the menu button waits too";

    // Index 0 is still the only request: the offline snap and the snap made while recognising
    // added none.
    recognition.answer(0, problem("3x+5=20"));
    settle();
    EXPECT_EQ(camera->currentUIState, State::verify);
    EXPECT_FALSE(camera->equationCardContainer->isHidden());
    EXPECT_EQ(camera->equationCard->latexLabel->latex(), "3x+5=20");
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].latex, "3x+5=20");
    EXPECT_FALSE(camera->isRecognizing());

    ASSERT_TRUE(tap(*camera->equationCard->button));
    ASSERT_EQ(solver.queries.size(), 1u);
    EXPECT_EQ(solver.queries[0]->text, "3x+5=20");
    EXPECT_FALSE(camera->equationCard->button->isEnabled());
    EXPECT_EQ(camera->equationCard->button->title(sys::ui::normalState), text("Solving..."));
    solver.succeed(0, {solution("Solution", "x = 5")});
    settle();
    EXPECT_EQ(camera->currentUIState, State::photo);
    auto pager =
        std::dynamic_pointer_cast<SolutionPagerController>(navigation->topViewController());
    ASSERT_TRUE(pager);
    EXPECT_EQ(pager->input, "3x+5=20");
    EXPECT_EQ(pager->wolframInput, "3x+5=20");
    ASSERT_TRUE(pager->solutions);
    ASSERT_EQ(pager->solutions->size(), 1u);
    EXPECT_EQ((*pager->solutions)[0].text, "x = 5");
    EXPECT_FALSE(pager->fromHistory);
    EXPECT_TRUE(camera->equationCard->button->isEnabled());
}

// Five ways a recognition can be of no use, from a service error to a matrix problem, must look
// the same to the user: the photo state, the same message and no card. Only the stored recognition
// error tells a timeout from the rest.
TEST_F(CaptureScreenTest, UnusableRecognitionsReturnToThePhotoStateWithoutAHistoryRecord) {
    struct Case {
        const char* what;
        MathPixService::Result result;
        bool timedOut = false; ///< kept as the screen's recognition error, for the run's report
    };
    auto matrix = problem("\\begin{pmatrix}1&2\\end{pmatrix}");
    // Set by hand so that the case does not depend on the flag being worked out from the LaTeX.
    matrix.isMatrixEquation = true;
    const std::vector<Case> cases{
        {"recognition failed", MathPixError(MathPixError::Kind::service, "Image too blurry")},
        {"no answer in time",
         MathPixError(MathPixError::Kind::transport, "The request timed out.",
                      sys::net::UrlError::Code::timedOut),
         true},
        {"empty LaTeX", InputEquation{}},
        {"cannot be typeset", problem("\\frac{1}{")},
        {"a matrix problem", matrix},
    };
    show();
    setOnline(true);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        snap();
        ASSERT_EQ(camera->currentUIState, State::recognize) << cases[i].what;
        // The case's index is also its request's index, because each pass makes exactly one
        // request. A pass that made none, or two, would put the later answers out of step.
        recognition.answer(i, cases[i].result);
        settle();
        EXPECT_EQ(camera->currentUIState, State::photo) << cases[i].what;
        EXPECT_EQ(lastSnackbar(), text("RecognitionFailedMsg")) << cases[i].what;
        // With no stored error the left side is false, so this holds both for cases that leave no
        // error and for errors that are not timeouts. Only the "no answer in time" case expects
        // true.
        EXPECT_EQ(camera->recognitionError() && camera->recognitionError()->timedOut(),
                  cases[i].timedOut)
            << cases[i].what;
        EXPECT_TRUE(camera->equationCardContainer->isHidden());
    }
    // Checked once after the loop, which never clears the history, so a record left by any of the
    // cases would show here.
    EXPECT_TRUE(history.empty());
}

// A failed photo's message goes as soon as the next photo is read: it never stands over the
// card of a problem that was recognised.
TEST_F(CaptureScreenTest, AFailedPhotosMessageIsGoneWhenTheNextPhotosCardShows) {
    show();
    setOnline(true);
    snap();
    recognition.answer(0, MathPixError(MathPixError::Kind::service, "Image too blurry"));
    settle();
    loop.advance(1s);
    ASSERT_EQ(snackbars(), std::vector<std::string>{text("RecognitionFailedMsg")});

    snap();
    ASSERT_EQ(camera->currentUIState, State::recognize);
    // This brings the time since the failure to about 2 s (1 s before the snap and 1 s here), less
    // than the message's 4.5 s. An empty list therefore means the new photo removed the message,
    // not that it ran out.
    loop.advance(1s);
    EXPECT_TRUE(snackbars().empty()) << "the message left when the next photo was taken";
    recognition.answer(1, problem("x^2+4=0"));
    settle();
    loop.advance(1s);
    window->layoutIfNeeded();
    EXPECT_EQ(camera->currentUIState, State::verify);
    EXPECT_FALSE(camera->equationCardContainer->isHidden());
    EXPECT_TRUE(snackbars().empty()) << "2 s after the failure, well within its 4.5 s";
    sys::ui::testing::takePicture(*window, "capture-card-after-failure.png");
}

// The glyphs of a typeset formula in the order they are typeset.
void collectGlyphs(const sys::ui::math::MathBox& box, std::vector<sys::ui::math::GlyphId>& out) {
    // A box's own glyph comes before those of its children, depth first. Positions and sizes are
    // dropped, so two formulas compare equal when they have the same glyphs in the same order,
    // even if their spacing differs.
    if (box.kind == sys::ui::math::MathBox::Kind::glyph) {
        out.push_back(box.glyph);
    }
    for (const auto& child : box.children) {
        collectGlyphs(child, out);
    }
}

// A null box gives an empty list, so a card without a formula fails the comparison with a
// non-empty expected list instead of crashing.
std::vector<sys::ui::math::GlyphId> glyphsOf(const sys::ui::math::MathBox* box) {
    std::vector<sys::ui::math::GlyphId> glyphs;
    if (box) {
        collectGlyphs(*box, glyphs);
    }
    return glyphs;
}

// Each kind of problem as the recognition service writes it, without blanks between its
// commands, reaches the card typeset as the maths it is: the same glyphs as its LaTeX written
// by hand, never the names of its commands.
TEST_F(CaptureScreenTest, EveryKindOfProblemIsTypesetAsMathsOnTheCard) {
    struct Case {
        const char* kind;
        // The LaTeX handed to the conversion from a recognition, with no blanks between commands.
        const char* recognised;
        // The reference, typeset directly without that conversion. The two systems are written
        // here as bare rows split by a double backslash, without the array around them.
        const char* typeset;
    };
    const std::vector<Case> cases{
        {"fractions", "\\frac{9}{12}+\\frac{12}{9}", "\\frac{9}{12} + \\frac{12}{9}"},
        {"a product with a fraction", "2\\times\\frac{1}{2}", "2 \\times \\frac{1}{2}"},
        {"a power", "x^{2}-5x+6=0", "x^{2}-5x+6=0"},
        {"powers", "2^{3}\\cdot2^{2}", "2^{3} \\cdot 2^{2}"},
        {"roots", "\\sqrt{16}+\\sqrt{9}", "\\sqrt{16} + \\sqrt{9}"},
        {"a fraction and a root", "\\frac{1}{2}-\\sqrt{x}", "\\frac{1}{2} - \\sqrt{x}"},
        {"a system", "\\begin{array}{l}x+y=3\\\\x-y=1\\end{array}", "x+y = 3 \\\\ x-y = 1"},
        {"a fraction in a system", "\\begin{array}{l}x=\\frac{1}{2}\\\\y=3\\end{array}",
         "x = \\frac{1}{2} \\\\ y = 3"},
    };
    show();
    setOnline(true);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        snap();
        ASSERT_EQ(camera->currentUIState, State::recognize) << c.kind;
        // Goes through the real conversion from recognised text, which is what this test is about;
        // the same string serves as both of its first two arguments.
        recognition.answer(i, InputEquation::fromRecognition(c.recognised, c.recognised, "q"));
        settle();
        ASSERT_EQ(camera->currentUIState, State::verify) << c.kind;
        const auto& label = *camera->equationCard->latexLabel;
        EXPECT_FALSE(label.error()) << c.kind << ": " << label.latex();
        // Typeset at the label's own font size and in display style, because the choice of glyph
        // for a root sign or a script can depend on both.
        const auto expected = sys::ui::math::typesetLatex(c.typeset, label.fontSize(),
                                                          sys::ui::math::MathStyle::display);
        // Must stop the test on failure, since the box is dereferenced in the next check.
        ASSERT_TRUE(expected.box) << c.typeset;
        EXPECT_EQ(glyphsOf(label.formulaBox()), glyphsOf(&*expected.box))
            << c.kind << ": the card shows " << label.latex();
        // Pictures are written only when the variable is set and not empty. The eight cases give
        // capture-card-0.png to capture-card-7.png.
        if (const char* folder = std::getenv("VELMORA_SCREENSHOT_DIR"); folder && *folder) {
            sys::ui::testing::saveScreenshot(
                *window,
                std::filesystem::path(folder) / ("capture-card-" + std::to_string(i) + ".png"), 3);
        }
        // Puts the card away so that the next pass starts its snap from the photo state.
        ASSERT_TRUE(tap(*camera->leftNavButton));
    }
}

// Walks through the ways a solve can end without a pager. A service error or a lost connection
// goes back to the photo state, while an answer without solutions keeps the card so that the user
// can try again.
TEST_F(CaptureScreenTest, SolveFailuresAndGoingBack) {
    show();
    setOnline(true);
    // Takes a new photo and brings its problem to the card. The request just made is the last one,
    // hence size() - 1. A failed ASSERT in here returns from the lambda only, so the test's later
    // steps still run.
    const auto toCard = [&](const std::string& latex) {
        snap();
        recognition.answer(recognition.requests.size() - 1, problem(latex));
        settle();
        ASSERT_EQ(camera->currentUIState, State::verify);
    };
    toCard("x=1");
    ASSERT_TRUE(tap(*camera->leftNavButton));
    EXPECT_EQ(camera->currentUIState, State::photo) << "back from the card";

    toCard("x=2");
    tap(*camera->equationCard->button);
    // Query 0, although this is the second card: x=1 was left without a solve.
    solver.fail(0, "Error with code 503");
    settle();
    EXPECT_EQ(camera->currentUIState, State::photo);
    EXPECT_EQ(lastSnackbar(), text("solutionFailedMsg"));
    EXPECT_TRUE(camera->equationCard->button->isEnabled());

    toCard("x=3");
    tap(*camera->equationCard->button);
    // The failure's text makes the difference here: this one keeps the card, whereas the 503 error
    // above closed it.
    solver.fail(1, "no solutions");
    settle();
    EXPECT_EQ(camera->currentUIState, State::verify) << "the card stays: back retakes";
    EXPECT_EQ(lastSnackbar(), text("noSolutionsMsg"));
    EXPECT_TRUE(camera->equationCard->button->isEnabled());
    // Solves again from the same card without a new photo, which makes this query 2.
    tap(*camera->equationCard->button);
    solver.succeed(2, {});
    settle();
    EXPECT_EQ(camera->currentUIState, State::verify) << "an empty list opens no pager";
    EXPECT_EQ(navigation->viewControllers().size(), 1u);

    setOnline(false);
    tap(*camera->equationCard->button);
    // The three are the solve of x=2 and the two of x=3; the tap made offline adds none.
    EXPECT_EQ(solver.queries.size(), 3u) << "no solve without a connection";
    EXPECT_EQ(camera->currentUIState, State::photo);
    EXPECT_EQ(lastSnackbar(), text("internetNotConnectedMsg"));
}

TEST_F(CaptureScreenTest, SolvingWithoutARecognisedProblemIsAnErrorNotASolveOfAConstant) {
    show();
    setOnline(true);
    // Called directly because in the photo state there is no card whose button could be tapped.
    camera->solveEquation();
    settle();
    EXPECT_TRUE(solver.queries.empty());
    EXPECT_EQ(lastSnackbar(), text("solutionFailedMsg"));
    EXPECT_EQ(camera->currentUIState, State::photo);
}

TEST_F(CaptureScreenTest, ALateOlderRecognitionIsDroppedAndLeavesTheNewerOneAlone) {
    show();
    setOnline(true);
    snap();
    ASSERT_EQ(camera->currentUIState, State::recognize);
    // Going offline is the way out of a running recognition here, since the shutter and the menu
    // button do nothing while one runs online. Request 0 stays unanswered, which is what lets it
    // come in late below.
    setOnline(false);
    snap(); // the shutter without a connection returns to the photo state
    EXPECT_EQ(camera->currentUIState, State::photo);
    setOnline(true);
    snap();
    ASSERT_EQ(recognition.requests.size(), 2u);
    EXPECT_TRUE(recognition.requests[0]->cancelled) << "the newer request cancels the older";
    EXPECT_FALSE(recognition.requests[1]->cancelled);

    recognition.answer(0, MathPixError(MathPixError::Kind::transport, "cancelled"), 5s);
    // Both delays count from the same moment, so the older answer arrives at 5 s and the newer at
    // 8 s, reached by advancing 5 s and then 3 s.
    recognition.answer(1, problem("y=2"), 8s);
    loop.advance(5s);
    settle();
    EXPECT_EQ(camera->currentUIState, State::recognize) << "the late failure fails nothing";
    EXPECT_TRUE(camera->isRecognizing()) << "nor clears the newer request";
    // The offline message may still be up, so another text is allowed. The empty check comes first
    // so that lastSnackbar() is asked only when there is a message.
    EXPECT_TRUE(snackbars().empty() || lastSnackbar() != text("RecognitionFailedMsg"));
    loop.advance(3s);
    settle();
    EXPECT_EQ(camera->currentUIState, State::verify);
    EXPECT_EQ(camera->equationCard->latexLabel->latex(), "y=2");
}

// Covers two late results: one from a solve replaced by a newer problem, and one that arrives
// after the user has left the card. Neither may push a screen or leave the button disabled.
TEST_F(CaptureScreenTest, ALateOlderSolveIsDisposedAndNeverOpensThePager) {
    show();
    setOnline(true);
    snap();
    recognition.answer(0, problem("x=1"));
    settle();
    tap(*camera->equationCard->button);
    tap(*camera->leftNavButton);
    ASSERT_EQ(camera->currentUIState, State::photo);
    snap();
    recognition.answer(1, problem("x=2"));
    settle();
    EXPECT_TRUE(solver.queries[0]->disposed) << "the new problem replaces the older solve";
    EXPECT_TRUE(camera->equationCard->button->isEnabled());
    tap(*camera->equationCard->button);
    ASSERT_EQ(solver.queries.size(), 2u);

    // The replaced solve is answered anyway, at 2 s, ahead of the newer one at 4 s. After the
    // first advance only the old result has come in, so a pager at that point could only be the
    // wrong one.
    solver.succeed(0, {solution("Old", "x = 1")}, 2s);
    solver.succeed(1, {solution("New", "x = 2")}, 4s);
    loop.advance(2s);
    settle();
    // One controller means the capture screen alone, with no pager on top.
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_FALSE(camera->equationCard->button->isEnabled()) << "the newer solve still runs";
    loop.advance(2s);
    settle();
    auto pager =
        std::dynamic_pointer_cast<SolutionPagerController>(navigation->topViewController());
    ASSERT_TRUE(pager);
    ASSERT_TRUE(pager->solutions);
    EXPECT_EQ(pager->solutions->at(0).title, "New");

    // A result that arrives after the user went back opens nothing.
    navigation->popToRootViewController(false);
    settle();
    EXPECT_EQ(homePageEvents, 1) << "the home page event is sent once per screen";
    snap();
    recognition.answer(2, problem("x=3"));
    settle();
    tap(*camera->equationCard->button);
    tap(*camera->leftNavButton);
    // Answered after the tap that left the card, so the result finds the screen back in the photo
    // state.
    solver.succeed(2, {solution("Late", "x = 3")});
    settle();
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_TRUE(camera->equationCard->button->isEnabled());
}

TEST_F(CaptureScreenTest, AMemoryWarningDuringASolveEnablesTheCardAgain) {
    show();
    setOnline(true);
    snap();
    recognition.answer(0, problem("x=1"));
    settle();
    tap(*camera->equationCard->button);
    // The warning drops the running solve but not the recognised problem: the card stays up and
    // its button works again without a new photo.
    post("UIApplicationDidReceiveMemoryWarningNotification");
    EXPECT_TRUE(solver.queries[0]->disposed);
    EXPECT_TRUE(camera->equationCard->button->isEnabled());
    EXPECT_EQ(camera->equationCard->button->title(sys::ui::normalState), text("Solve"));
    EXPECT_EQ(camera->currentUIState, State::verify);
    tap(*camera->equationCard->button);
    // The count includes the disposed query, so 2 means exactly one new solve.
    EXPECT_EQ(solver.queries.size(), 2u) << "solvable again";
}

TEST_F(CaptureScreenTest, AShutterWithoutACameraOutputStaysInThePhotoState) {
    // Has to come before show(), because the capture session is built when the screen appears.
    sys::camera::Camera::shared().setInputFails(true);
    show();
    setOnline(true);
    EXPECT_FALSE(camera->videoPreviewLayer);
    snap();
    EXPECT_EQ(camera->currentUIState, State::photo);
    EXPECT_TRUE(recognition.requests.empty());
}

TEST_F(CaptureScreenTest, AnUnusablePhotoIsARecognitionFailure) {
    std::filesystem::remove(photos.path() / "a.jpg");
    writeFile(photos.path() / "a.jpg", sys::dataFromString("not a JPEG"));
    sys::camera::Camera::shared().setPhotoFolder(photos.path());
    show();
    setOnline(true);
    // No recognition answer follows, because the failure comes from the screen itself before any
    // request is made.
    snap();
    EXPECT_EQ(camera->currentUIState, State::photo);
    EXPECT_EQ(lastSnackbar(), text("RecognitionFailedMsg"));
    EXPECT_TRUE(recognition.requests.empty());
}

TEST_F(CaptureScreenTest, AHistoryThatCannotBeWrittenIsReportedOnceAndTheRoadGoesOn) {
    // Two problems are recognised while writing fails, yet only one diagnostic is expected, and
    // the card must show both times.
    historyFails = true;
    show();
    setOnline(true);
    for (std::size_t i = 0; i < 2; ++i) {
        snap();
        recognition.answer(i, problem("x=1"));
        settle();
        EXPECT_EQ(camera->currentUIState, State::verify);
        tap(*camera->leftNavButton);
    }
    EXPECT_EQ(diagnostics.size(), 1u);
}

TEST_F(CaptureScreenTest, TorchTogglesAndGoesOffWhenTheScreenLeavesOrTheAppSleeps) {
    show();
    auto device = sys::camera::CaptureDevice::defaultVideoDevice();
    ASSERT_FALSE(camera->flashButton->isHidden());
    tap(*camera->flashButton);
    EXPECT_TRUE(device->isTorchActive());
    EXPECT_EQ(camera->flashButton->accessibilityLabel(), "icFlashOnNormal");
    tap(*camera->flashButton);
    EXPECT_FALSE(device->isTorchActive());
    EXPECT_EQ(camera->flashButton->accessibilityLabel(), "icFlashOffNormal");

    tap(*camera->flashButton);
    post(sys::ui::ApplicationNotification::didEnterBackground);
    EXPECT_FALSE(device->isTorchActive());
    // Each tap toggles, so this lights the torch only because going to the background put it out.
    // Had it stayed lit, this tap would turn it off and the check after the push would prove
    // nothing; the check before it guards against that.
    tap(*camera->flashButton);
    navigation->pushViewController(sys::ui::make<sys::ui::ViewController>(), false);
    settle();
    EXPECT_FALSE(device->isTorchActive()) << "pushing a screen turns it off";
    EXPECT_EQ(camera->flashButton->accessibilityLabel(), "icFlashOffNormal");

    // The pushed screen is popped first so that the button tapped is on the visible screen again;
    // the label and the torch both start from off.
    sys::camera::Camera::shared().setTorchFails(true);
    navigation->popToRootViewController(false);
    settle();
    tap(*camera->flashButton);
    EXPECT_FALSE(device->isTorchActive()) << "a torch that cannot light stays off";
}

TEST_F(CaptureScreenTest, FocusGoesToTheViewfinderCentreAsANormalisedSensorPoint) {
    show();
    auto device = sys::camera::CaptureDevice::defaultVideoDevice();
    const auto finder = camera->finderView->equationViewFinder->frame();
    // A rectangle of no size at the finder's centre stands for a point, so the converted
    // rectangle's minimum corner is the point itself.
    const auto expected = camera->videoPreviewLayer->metadataOutputRectOfInterest(
        sys::ui::Rect{{finder.midX(), finder.midY()}, {0, 0}});
    const auto point = device->focusPointOfInterest();
    EXPECT_NEAR(point.x, expected.minX(), 1e-9);
    EXPECT_NEAR(point.y, expected.minY(), 1e-9);
    // Normalised coordinates run from 0 to 1; a value left in screen points would normally lie far
    // above that.
    EXPECT_GE(point.x, 0);
    EXPECT_LE(point.x, 1);
    EXPECT_EQ(device->focusMode(), sys::camera::FocusMode::autoFocus);
}

// Tries the last two valid values and the first ones beyond either end of the range: 4 above it
// and -1 below.
TEST(CaptureStateTest, RawValuesAboveThreeGiveNoState) {
    EXPECT_EQ(CameraViewController::stateFromRawValue(2), State::verify);
    EXPECT_EQ(CameraViewController::stateFromRawValue(3), State::error);
    EXPECT_FALSE(CameraViewController::stateFromRawValue(4));
    EXPECT_FALSE(CameraViewController::stateFromRawValue(-1));
}

} // namespace
} // namespace velmora::testing
