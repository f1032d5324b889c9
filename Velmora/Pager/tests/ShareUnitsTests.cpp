// The per-app share units: what each one asks of the device and what it hands over.
#include "Velmora/Pager/tests/RelatedContentTestSupport.hpp"
#include "Velmora/Share/QuonSharingUnits.hpp"
#include "system/foundation/NotificationCenter.hpp"
#include "system/ui/Application.hpp"
#include "system/ui/Device.hpp"
#include "system/ui/graphics/ImageCodec.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace sys::ui;
using sys::mail::MessageComposeResult;
using sys::mail::MessageComposeViewController;

// A picture whose left third is red, middle third green and right third blue.
std::shared_ptr<const Image> stripes(int width, int height, double scale) {
    // Four bytes a pixel, all zero at first, so a pixel is transparent black until the loop sets
    // it. The cast comes first so that the product is worked out in std::size_t and not in int.
    ImagePixels pixels(static_cast<std::size_t>(width) * height * 4, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            auto* pixel = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
            // The integer division gives the stripe, 0, 1 or 2, which is also the index of the
            // red, green or blue byte. With a width of 2400, x = 799 gives 0, 800 gives 1 and 1600
            // gives 2.
            pixel[x * 3 / width] = 255;
            pixel[3] = 255;
        }
    }
    // The image's size is in points while the arguments are in pixels: 2400 × 1600 at scale 2
    // becomes 1200 × 800.
    return std::make_shared<const Image>(Size{width / scale, height / scale}, scale,
                                         ImageOrientation::up, std::move(pixels));
}

std::filesystem::path testFolder(const char* name) {
    // The process id keeps test runs that go on at the same time out of each other's files. The
    // tests that use the folder remove it themselves when they are done.
    auto folder = std::filesystem::temp_directory_path() /
                  (std::string("velmora-") + name + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}

TEST(ShareUnits, TheMessageComposerOnlyWhenTheDeviceCanSend) {
    testing::HostWindow host;
    auto& root = *host.window->rootViewController();
    QuoniMessageSharingUnit unit;
    // One list serves all three attempts below. Its single entry at the end therefore also shows
    // that the two refused attempts did not call the completion.
    std::vector<std::pair<std::optional<std::string>, bool>> results;
    const auto record = [&](std::optional<std::string> type, bool completed) {
        results.emplace_back(type, completed);
    };

    // These switches are static and outlast the test, so sending is turned off again further down,
    // once the composer has finished.
    MessageComposeViewController::setCanSendText(false);
    unit.shareImage(stripes(30, 30, 1), root, *root.view(), record);
    EXPECT_FALSE(root.presentedViewController()) << "no composer on a device that cannot send";

    MessageComposeViewController::setCanSendText(true);
    // Text is allowed here and attachments are not, which takes the unit past the first check and
    // makes the attachment the reason for stopping.
    MessageComposeViewController::setCanSendAttachments(false);
    unit.shareImage(stripes(30, 30, 1), root, *root.view(), record);
    EXPECT_FALSE(root.presentedViewController()) << "a refused attachment presents nothing";
    MessageComposeViewController::setCanSendAttachments(true);

    unit.shareImage(stripes(30, 30, 1), root, *root.view(), record);
    // The cast gives null for any other kind of controller as well as for none, so the assertion
    // below covers both before the composer is used.
    auto composer =
        std::dynamic_pointer_cast<MessageComposeViewController>(root.presentedViewController());
    ASSERT_TRUE(composer);
    ASSERT_EQ(composer->attachments().size(), 1u);
    EXPECT_EQ(composer->attachments()[0].fileName, "image.png");
    EXPECT_EQ(ImageCodec::decode(composer->attachments()[0].data).size(), (Size{30, 30}));
    composer->finish(MessageComposeResult::sent);
    // The result is read only after the loop has had time to run what finishing the composer put
    // off.
    host.loop.advance(std::chrono::seconds(1));
    MessageComposeViewController::setCanSendText(false);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].first, std::optional<std::string>(ActivityType::message));
    EXPECT_TRUE(results[0].second);
}

TEST(ShareUnits, ThePhotoAppGetsTheCentredSquare) {
    const auto folder = testFolder("instagram");
    // 1200 × 800 points at scale 2: a 1600-pixel square from the middle (all green and the
    // inner parts of red and blue).
    const auto url = QuonInstagramSharingUnit::saveForInstagram(*stripes(2400, 1600, 2), folder);
    ASSERT_TRUE(url);
    std::ifstream file(folder / "instagram.igo", std::ios::binary);
    // The empty braces stand for the end-of-stream iterator, so the whole file is read. Binary
    // mode above keeps the bytes unchanged on platforms that translate line ends.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), {});
    const Image square = ImageCodec::decode(bytes);
    EXPECT_EQ(square.size(), (Size{1600, 1600}));
    const auto pixels = square.pixels();
    // Looks along the middle row, 800. The square starts 400 pixels into the 2400-pixel source, so
    // x = 10, 800 and 1590 are source columns 410, 1200 and 1990, in the red, green and blue
    // thirds. The limits of 200 leave room for small colour changes in encoding. The pointer leads
    // into the local pixels, which must outlive its use.
    const auto at = [&](int x) { return &pixels[(800 * 1600 + static_cast<std::size_t>(x)) * 4]; };
    EXPECT_GT(at(800)[1], 200) << "the middle is the green stripe";
    EXPECT_GT(at(10)[0], 200) << "the left edge is still red, cut evenly";
    EXPECT_GT(at(1590)[2], 200) << "the right edge is still blue";
    std::filesystem::remove_all(folder);
}

TEST(ShareUnits, TheChatAppReportsWhetherThePictureWasSent) {
    const auto folder = testFolder("whatsapp");
    testing::HostWindow host;
    auto& root = *host.window->rootViewController();
    // The first pass closes the menu without a choice and the second picks the app; a fresh unit
    // and list keep the passes apart.
    for (const bool choose : {false, true}) {
        QuonWhatsappSharingUnit unit(folder);
        std::vector<bool> sent;
        unit.shareImage(stripes(30, 20, 1), root, *root.view(),
                        [&](std::optional<std::string> type, bool completed) {
                            // This unit reports no activity type, unlike the message unit, so the
                            // flag alone carries the outcome.
                            EXPECT_FALSE(type);
                            sent.push_back(completed);
                        });
        ASSERT_TRUE(unit.interaction);
        EXPECT_EQ(unit.interaction->uti(), "net.whatsapp.image");
        EXPECT_TRUE(std::filesystem::exists(folder / "whatsappfile.wai"));
        if (choose) {
            unit.interaction->chooseApplication("net.whatsapp.WhatsApp");
        } else {
            unit.interaction->dismissMenu();
        }
        EXPECT_TRUE(sent.empty()) << "reported a moment after the menu closes";
        host.loop.advance(std::chrono::milliseconds(100));
        // Comparing the whole list checks the value and also that the completion ran exactly once.
        EXPECT_EQ(sent, std::vector<bool>{choose});
    }
    std::filesystem::remove_all(folder);
}

TEST(ShareUnits, AppChecksTheSheetAndTheVersionRule) {
    auto& application = Application::shared();
    // The application object is shared by the whole process, so the log is emptied first;
    // otherwise entry 0 below could come from an earlier test.
    application.clearURLCalls();
    EXPECT_FALSE(QuonInstagramSharingUnit::isAvailable());
    EXPECT_FALSE(QuonSFacebookMessengerSharingUnit::isAvailable());
    // Availability follows from whether something answers the scheme. The handler is removed again
    // straight after, so later checks find the app absent.
    application.setSchemeHandler("fb-messenger", [](const sys::URL&) { return true; });
    EXPECT_TRUE(QuonSFacebookMessengerSharingUnit::isAvailable());
    application.removeSchemeHandler("fb-messenger");
    ASSERT_GE(application.urlCalls().size(), 2u);
    EXPECT_EQ(application.urlCalls()[0].url, "instagram://app");

    testing::HostWindow host;
    QuonMoreSharingUnit more;
    more.shareImage(stripes(10, 10, 1), *host.window->rootViewController(),
                    *host.window->rootViewController()->view(), {});
    ASSERT_TRUE(more.activityViewController);
    EXPECT_EQ(more.activityViewController->excludedActivityTypes(),
              std::vector<std::string>{ActivityType::postToFacebook});
    EXPECT_EQ(more.activityViewController->resolvedItems(ActivityType::mail).texts,
              std::vector<std::string>{"Check out this picture I made"});

    // Text set for an activity type wins over the default, and a type without its own text falls
    // back to it. The item comes back as std::any and must hold exactly a std::string, or the cast
    // throws.
    QuonTextActivityItemProvider provider("default");
    provider.customText[ActivityType::mail] = "mail";
    EXPECT_EQ(std::any_cast<std::string>(provider.item(ActivityType::mail)), "mail");
    EXPECT_EQ(std::any_cast<std::string>(provider.item("other")), "default");

    // 8.0 is the lowest version here that passes. "17" is refused although its number is higher,
    // because it has no minor part, so callers must pass both parts.
    for (const auto& [version, answer] : std::vector<std::pair<std::string, bool>>{
             {"17.2", true}, {"7.1", false}, {"8.0", true}, {"17", false}, {"-3.1", false}}) {
        EXPECT_EQ(OrmelShareUtils::isIOS8AndHigher(version), answer) << version;
    }
}

TEST(ShareUnits, TheShareSheetUnitPointsAPopoverDownOnATabletAndGoesAwayWhenTheAppLeaves) {
    auto& device = Device::current();
    // A destructor puts the shared device back even when a failed assertion leaves the test early.
    // Being declared before the window and the units, it runs after they are gone, so the turn
    // back to portrait does not reach them.
    struct Restore {
        ~Restore() {
            Device::current().setUserInterfaceIdiom(UserInterfaceIdiom::phone);
            Device::current().setOrientation(DeviceOrientation::portrait);
        }
    } restore;
    const auto post = [](const char* name) {
        sys::NotificationCenter::defaultCenter().post(sys::Notification{name, nullptr, {}});
    };
    testing::HostWindow host;
    auto root = host.window->rootViewController();
    auto anchor = make<View>(Rect{{20, 600}, {100, 44}});
    root->view()->addSubview(anchor);

    // a phone: presented, animated, and a turn of the device leaves it
    {
        // The braces end this unit before the tablet part makes its own.
        QuonMoreSharingUnit more;
        more.shareImage(stripes(10, 10, 1), *root, *anchor, {});
        EXPECT_EQ(root->presentedViewController(), more.activityViewController);
        EXPECT_FALSE(more.popoverController);
        device.setOrientation(DeviceOrientation::landscapeLeft);
        // The loop is drained before checking that nothing changed as well; a dismissal still
        // waiting in it would otherwise go unnoticed.
        host.loop.runUntilIdle();
        EXPECT_EQ(root->presentedViewController(), more.activityViewController);
        post(ApplicationNotification::willResignActive);
        EXPECT_TRUE(root->presentedViewController()) << "dismissed on the main loop, after";
        host.loop.runUntilIdle();
        EXPECT_FALSE(root->presentedViewController());
    }

    // a tablet: a popover from under the given view, pointing down; face up keeps it, upright ends
    // it
    device.setUserInterfaceIdiom(UserInterfaceIdiom::pad);
    // The phone part left the device in landscape, so it is set upright before the popover opens.
    device.setOrientation(DeviceOrientation::portrait);
    QuonMoreSharingUnit more;
    more.shareImage(stripes(10, 10, 1), *root, *anchor, {});
    ASSERT_TRUE(more.popoverController);
    // the sheet's frame as made, before the popover sized it
    const Rect sheet = make<ActivityViewController>(std::vector<std::any>{})->view()->frame();
    EXPECT_EQ(more.popoverController->sourceView(), root->view());
    // The size is that of an untouched sheet, and y is the anchor's height of 44 plus 30, so 74.
    // The rectangle is in the coordinates of the root view, the source view checked above.
    EXPECT_EQ(more.popoverController->sourceRect(),
              (Rect{{sheet.origin.x + 110, 44 + 30}, sheet.size}));
    EXPECT_EQ(more.popoverController->permittedArrowDirections(), arrowDown);
    EXPECT_EQ(root->presentedViewController(), more.activityViewController);
    device.setOrientation(DeviceOrientation::faceUp);
    host.loop.runUntilIdle();
    EXPECT_EQ(root->presentedViewController(), more.activityViewController);
    device.setOrientation(DeviceOrientation::landscapeRight);
    host.loop.runUntilIdle();
    EXPECT_FALSE(root->presentedViewController());
}

TEST(ShareUnits, TheUtilitiesShowAnAlertAndSendToThePhotoAppsStorePage) {
    sys::TestMainLoop loop;
    OrmelShareUtils utils;
    utils.showAlertWithTitle("Sharing", "The picture could not be saved.", "OK");
    loop.runUntilIdle();
    // The alert pointer is tested first, so its controller is not asked for on null.
    ASSERT_TRUE(utils.alert && utils.alert->controller());
    EXPECT_EQ(utils.alert->controller()->alertTitle(), "Sharing");
    EXPECT_EQ(utils.alert->controller()->message(), "The picture could not be saved.");
    const auto& actions = utils.alert->controller()->actions();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0]->title(), "OK");
    EXPECT_EQ(actions[0]->style(), AlertActionStyle::cancel);
    utils.alert->controller()->chooseAction("OK");
    loop.runUntilIdle();

    auto& application = Application::shared();
    application.clearURLCalls();
    // With no handler for the address, the attempt still leaves one entry in the log, which was
    // emptied just before so that the count is exact.
    OrmelShareUtils::redirectToInstagram();
    ASSERT_EQ(application.urlCalls().size(), 1u) << "no store to open: only asked";
    std::vector<std::string> opened;
    application.setSchemeHandler("https", [&](const sys::URL& url) {
        opened.push_back(url.absoluteString());
        return true;
    });
    OrmelShareUtils::redirectToInstagram();
    // The handler holds a reference to the local list, so it must be gone from the shared
    // application before the test returns.
    application.removeSchemeHandler("https");
    EXPECT_EQ(opened, std::vector<std::string>{QuonInstagramSharingUnit::storeURL});
}

} // namespace
} // namespace velmora
