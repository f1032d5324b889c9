// The share manager as delegate of "open in" menus: which file name each menu and app sees,
// whether each menu reports a send, and the picture written under both names.
#include "Velmora/Share/OrmelShareManager.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/testing/TemporaryFolder.hpp"
#include "system/ui/graphics/ImageCodec.hpp"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>

namespace velmora {
namespace {

using namespace sys::ui;

// Drives "open in" menus by hand with the manager as their delegate and records what its
// completions report. The first test runs six pairs of menu and chosen app, each in a fresh
// fixture; the second reopens one menu and adds one the manager does not hold; the third writes a
// picture to two paths and reads both back. The menu tests step the loop themselves, so they
// decide when a report can arrive.
std::shared_ptr<const Image> grey(int width, int height) {
    // The cast comes first so that the product is computed as size_t; 40 by 30 gives 4800 bytes.
    ImagePixels pixels(static_cast<std::size_t>(width) * height * 4, 128);
    return std::make_shared<const Image>(Size{double(width), double(height)}, 1.0,
                                         ImageOrientation::up, std::move(pixels));
}

struct OpenInMenus {
    std::unique_ptr<DocumentInteractionController> controller(const std::string& path) {
        auto made =
            std::make_unique<DocumentInteractionController>(sys::URL::fileURLWithPath(path));
        made->setDelegate(&manager);
        return made;
    }
    // Closes the menu by choosing the app or, without one, by dismissing it, then checks the
    // delay: no report at 99 ms, and one more millisecond completes the 100. Callers read the
    // reports after it returns.
    void closeAndWait(DocumentInteractionController& menu, std::optional<std::string> application) {
        if (application) {
            menu.chooseApplication(*application);
        } else {
            menu.dismissMenu();
        }
        loop.advance(std::chrono::milliseconds(99));
        EXPECT_TRUE(reports.empty()) << "reported 0.1 s after the menu closes";
        loop.advance(std::chrono::milliseconds(1));
    }

    // Declared before the manager, so the loop exists when the manager is built and is destroyed
    // after it.
    sys::TestMainLoop loop;
    std::shared_ptr<View> anchor = make<View>();
    OrmelShareManager manager;
    std::vector<std::pair<std::string, bool>> reports;
};

TEST(OpenInMenu, EachMenuReportsWhetherItsFileWentToAnApp) {
    struct Case {
        const char* name;
        bool photoMenu;
        std::optional<std::string> application;
        bool sent;
        const char* sentName; // the file name the app was given
    };
    // A send counts only when app and menu belong together: the photo menu accepts the photo app
    // alone, the other menu the app that is not the photo app. The file name follows the app and
    // not the menu: the photo app gets the .igo file from both menus, every other case keeps the
    // .jpg.
    const std::vector<Case> cases{
        {"photo app chosen", true, OrmelShareManager::instagramApplication, true, "share.igo"},
        {"photo menu, other app", true, "com.example.notes", false, "share.jpg"},
        {"photo menu closed", true, std::nullopt, false, "share.jpg"},
        {"any app chosen", false, "com.example.notes", true, "share.jpg"},
        {"other menu, photo app", false, OrmelShareManager::instagramApplication, false,
         "share.igo"},
        {"other menu closed", false, std::nullopt, false, "share.jpg"},
    };
    for (const auto& [name, photoMenu, application, sent, sentName] : cases) {
        OpenInMenus menus;
        auto& slot = photoMenu ? menus.manager.instagramDocumentController
                               : menus.manager.moreDocumentController;
        auto& completion =
            photoMenu ? menus.manager.instagramShareCompletion : menus.manager.moreShareCompletion;
        completion = [&menus, name](bool wasSent, std::optional<std::string> second) {
            EXPECT_FALSE(second) << name;
            menus.reports.emplace_back(name, wasSent);
        };
        // The controller starts on the .igo path, so the check after presenting proves that the
        // URL was changed to the .jpg.
        slot = menus.controller("/tmp/out/share.igo");
        slot->presentOpenInMenu(Rect{{0, 0}, {320, 480}}, *menus.anchor, false);
        EXPECT_EQ(slot->url().path(), "/tmp/out/share.jpg") << name << ": the menu offers the JPEG";
        menus.closeAndWait(*slot, application);
        ASSERT_EQ(menus.reports.size(), 1u) << name;
        EXPECT_EQ(menus.reports[0].second, sent) << name;
        EXPECT_EQ(slot->url().lastPathComponent(), sentName) << name;
    }
}

TEST(OpenInMenu, AMenuOpenedAgainStartsUnsentAndOthersAreNotReported) {
    OpenInMenus menus;
    std::vector<bool> sent;
    menus.manager.instagramShareCompletion = [&](bool wasSent, std::optional<std::string>) {
        sent.push_back(wasSent);
    };
    menus.manager.instagramDocumentController = menus.controller("/tmp/out/a.igo");
    auto& menu = *menus.manager.instagramDocumentController;
    menu.presentOpenInMenu(Rect{}, *menus.anchor, false);
    menu.chooseApplication(OrmelShareManager::instagramApplication);
    menus.loop.advance(std::chrono::milliseconds(100));
    // The first round sent the file. Presenting the same controller again must forget that, so
    // closing it without a choice adds false and the list becomes {true, false}.
    menu.presentOpenInMenu(Rect{}, *menus.anchor, false);
    menus.manager.dismissShareInstagramController();
    EXPECT_FALSE(menu.isMenuShown());
    menus.loop.advance(std::chrono::milliseconds(100));
    EXPECT_EQ(sent, (std::vector<bool>{true, false}));

    // Its delegate is the manager too, but it sits in neither of the manager's slots, so the count
    // stays at 2.
    auto stranger = menus.controller("/tmp/out/b.igo");
    stranger->presentOpenInMenu(Rect{}, *menus.anchor, false);
    stranger->chooseApplication("com.example.notes");
    menus.loop.advance(std::chrono::milliseconds(100));
    EXPECT_EQ(sent.size(), 2u) << "a menu the manager does not hold reports nothing";
}

TEST(OpenInMenu, ThePictureIsWrittenUnderBothNamesOrReportedUnwritten) {
    sys::testing::TemporaryFolder folder;
    OpenInMenus menus;
    std::optional<bool> written;
    menus.manager.saveImage(grey(40, 30), folder.path() / "share.jpg", folder.path() / "share.igo",
                            [&](bool ok) { written = ok; });
    menus.loop.runUntil([&] { return written.has_value(); });
    ASSERT_TRUE(*written);
    for (const char* file : {"share.jpg", "share.igo"}) {
        std::ifstream in(folder.path() / file, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(ImageCodec::decode(bytes).size(), (Size{40, 30})) << file;
    }

    // The second name lies under a file, so it cannot be written.
    std::ofstream(folder.path() / "blocker") << "x";
    // Emptied again, or the wait below would end at once on the first save's result.
    written.reset();
    menus.manager.saveImage(grey(4, 4), folder.path() / "again.jpg",
                            folder.path() / "blocker" / "again.igo",
                            [&](bool ok) { written = ok; });
    menus.loop.runUntil([&] { return written.has_value(); });
    EXPECT_FALSE(*written);
}

} // namespace
} // namespace velmora
