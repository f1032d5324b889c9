/*
 * Takes the app through its staff menu by touch, after making the device a staff device. The order
 * matters: the backend must mark the device before the setup is asked again, and the setup must
 * report the mark before the fingers go down. After that, each item is waited for, pictured and
 * tapped in turn, until an alert shows. A step that fails throws with its reason, while an alert
 * titled "Error" is an ordinary result for the caller to judge.
 */
#include "Velmora/App/Driving/StaffMenu.hpp"

#include "Velmora/App/Driving/CheckedScreenshot.hpp"
#include "Velmora/App/Driving/ServicesReceipt.hpp"
#include "Velmora/AppWrapton.hpp"
#include "system/net/UrlSession.hpp"
#include "system/runtime/MainLoop.hpp"
#include "system/ui/Button.hpp"
#include "system/ui/testing/TouchDriver.hpp"
#include "system/ui/testing/ViewQuery.hpp"

#include <mutex>
#include <stdexcept>

namespace velmora::driving {

namespace {

// Applies to each wait by itself, not to the whole road, which can therefore take several times as
// long.
constexpr auto limit = std::chrono::seconds(20);
// The secret menu opens on fingers held 2 s; a little more makes sure.
constexpr auto held = std::chrono::seconds(3);

// Marks the device of `deviceKey` as staff; answers the reply's status (0 without one).
int markStaff(const StaffAccess& access, const std::string& deviceKey, const Pace& pace) {
    auto url = sys::URL::fromString(access.backend.absoluteString() + "/control/staff-devices/" +
                                    deviceKey);
    if (!url) {
        throw std::runtime_error("the device key makes no URL: " + deviceKey);
    }
    sys::net::UrlRequest request(*url, sys::net::CachePolicy::reloadIgnoringLocalCacheData, limit);
    request.httpMethod = "PUT";
    request.headers.set("Vorbin-Secret", access.secret);
    request.httpBody = sys::Data();
    struct Reply {
        std::mutex mutex;
        bool done = false;
        int status = 0;
    };
    const auto reply = std::make_shared<Reply>();
    sys::net::UrlSession::shared().dataTask(
        std::move(request), [reply](sys::net::DataTaskResult result) {
            const std::scoped_lock lock(reply->mutex);
            reply->done = true;
            // A transport failure leaves the status at 0, so the caller's check for 204 reports it
            // like any refusal by the backend.
            if (const auto* response = std::get_if<sys::net::HttpResponse>(&result)) {
                reply->status = response->statusCode;
            }
        });
    pace.waitFor(
        [reply] {
            const std::scoped_lock lock(reply->mutex);
            return reply->done;
        },
        limit);
    const std::scoped_lock lock(reply->mutex);
    return reply->status;
}

// The first view shown under `root` whose text is `text`, after an emoji and a blank when the
// menu's item has one ("👩⚖️ Legal").
std::shared_ptr<sys::ui::View> shown(const std::shared_ptr<sys::ui::View>& root,
                                     const std::string& text) {
    // A hidden view rules out its whole subtree, so text inside a hidden page is not found.
    if (!root || root->isHidden()) {
        return nullptr;
    }
    if (const auto shownText = sys::ui::testing::shownText(*root)) {
        // The blank before `text` keeps longer words out: "Paralegal" does not match "Legal", but
        // "Some Legal" would.
        if (*shownText == text || shownText->ends_with(" " + text)) {
            return root;
        }
    }
    for (const auto& subview : root->subviews()) {
        if (auto found = shown(subview, text)) {
            return found;
        }
    }
    return nullptr;
}

// The menu's row that holds `view`: the button around it, else the view itself.
std::shared_ptr<sys::ui::View> rowOf(const std::shared_ptr<sys::ui::View>& view) {
    // The text found is often a label inside the button, and the tap is meant for the button. The
    // climb starts at the view itself, so a button that carries the text is its own row.
    for (auto around = view; around; around = around->superview()) {
        if (std::dynamic_pointer_cast<sys::ui::Button>(around)) {
            return around;
        }
    }
    return view;
}

} // namespace

std::optional<StaffAccess> staffAccess(const std::filesystem::path& configurationFile) {
    const auto backend = configurationText(configurationFile, "baseURLs", "backend");
    const auto secret = configurationText(configurationFile, "keys", "backendStaffSecret");
    auto url = backend ? sys::URL::fromString(*backend) : std::nullopt;
    // A backend text that makes no URL counts as no backend, so the caller gets both values or
    // nothing.
    if (!url || !secret) {
        return std::nullopt;
    }
    return StaffAccess{std::move(*url), *secret};
}

StaffMenuUse useStaffMenu(const std::function<std::shared_ptr<sys::ui::Window>()>& window,
                          const Pace& pace, const StaffAccess& access,
                          const std::optional<std::filesystem::path>& screenshots) {
    auto& wrapton = appWrapton();
    const auto device = wrapton.portello()->userDefaultsId().id;
    if (const int status = markStaff(access, device, pace); status != 204) {
        throw std::runtime_error("the backend did not mark the device as staff (status " +
                                 std::to_string(status) + ")");
    }
    // the client outlives its setup task, which reads it when it runs
    const auto backend = wrapton.kestrin();
    auto setup = sys::spawn(sys::mainLoop(), backend.setup());
    if (!pace.waitFor([&] { return setup.isDone(); }, limit)) {
        throw std::runtime_error("the setup response did not come");
    }
    // The mark at the backend is not enough: the app has to learn it from this answer, so a setup
    // without it ends the road before the gesture.
    if (!setup.get().settings.specialSettings.isVorbinDevice) {
        throw std::runtime_error("the setup response does not make the device a staff device");
    }

    const auto key = window();
    std::vector<std::shared_ptr<sys::ui::Touch>> fingers;
    // Three touches in a row at x 120, 160 and 200, all down before the hold starts and lifted
    // only after it.
    for (int finger = 0; finger < 3; ++finger) {
        fingers.push_back(key->touchDown({120.0 + 40 * finger, 400}));
    }
    pace.waitFor([] { return false; }, held);
    for (const auto& finger : fingers) {
        key->touchUp(finger);
    }
    StaffMenuUse use{"Legal > Reset > Terms of Service", {}, {}};
    const auto save = [&](const std::string& name) {
        // Comes before the early return, so the views are laid out for the following tap in runs
        // without pictures too.
        key->layoutIfNeeded();
        if (!screenshots) {
            return;
        }
        const auto path = *screenshots / ("staff-" + name + ".png");
        saveCheckedScreenshot(*key, path, *screenshots);
        use.screenshots.push_back(path);
    };
    // Saves the screen showing `text`, then taps the text.
    const auto tapWhenShown = [&](const std::string& text, const std::string& what,
                                  const std::string& name) {
        if (!pace.waitFor([&] { return shown(key, text) != nullptr; }, limit)) {
            throw std::runtime_error(what + " did not come:\n" + sys::ui::testing::viewTree(*key));
        }
        pace.settle();
        save(name);
        // The text is looked up again, since settling and layout have run since the wait found it.
        // The tap goes to its row and reports whether it could be made.
        if (!sys::ui::testing::tap(*rowOf(shown(key, text)))) {
            throw std::runtime_error("\"" + text + "\" cannot be tapped");
        }
        pace.settle();
    };
    tapWhenShown("Legal", "the secret menu's \"Legal\" item", "menu");
    tapWhenShown("Terms of Service", "the \"Legal\" page", "legal");
    // Either title ends the wait, so a reset the backend refuses is seen at once instead of
    // running into the limit.
    if (!pace.waitFor([&] { return shown(key, "Success") || shown(key, "Error"); }, limit)) {
        throw std::runtime_error("no alert answered the reset");
    }
    pace.settle();
    use.alert = shown(key, "Success") ? "Success" : "Error";
    save("alert");
    return use;
}

} // namespace velmora::driving
