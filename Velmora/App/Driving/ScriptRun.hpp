// A driver script run against the app in this process: each step drives the screens as a person
// would (sys::ui::testing), saves the picture the person shares, pictures of the screens as PNG
// at 3× when asked, and tells the report what it found. A photo that cannot be used, that shows no
// problem, or whose road the app ends with a notice or an alert (not connected, no solutions, …) is
// reported with the app's words; the run goes back to the capture screen and on with the next photo
// step. Each step waits for what it needs (a screen shown, an answer), the app's failure notice or
// its limit, and no longer.
#pragma once

#include "Velmora/App/Driving/DriverScript.hpp"
#include "Velmora/App/Driving/Pace.hpp"
#include "Velmora/App/Driving/RunReport.hpp"
#include "Velmora/App/Driving/StaffMenu.hpp"
#include "system/ui/Window.hpp"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velmora {
class CameraViewController;
class SolutionPagerController;
} // namespace velmora

namespace velmora::driving {

class AppNotices;

class ScriptRun {
public:
    struct Options {
        // Where the pictures go: the main screen's at the top, each photo's in a folder of its
        // own ("1-<name>", "2-<name>", …).
        std::filesystem::path pictures;
        // Whether the screens are pictured at each step; without, the run draws no screen and
        // saves only the pictures the person shares.
        bool screenshots = false;
        // Where the camera's photos are prepared.
        std::filesystem::path workFolder;
        // How long a screen may take to come.
        std::chrono::seconds limit = std::chrono::seconds(60);
        // The local backend and its staff secret, for the staff step; without them the step
        // fails.
        std::optional<StaffAccess> staff = std::nullopt;
    };

    ScriptRun(std::function<std::shared_ptr<sys::ui::Window>()> window, Pace pace, Options options,
              RunReport& report);
    ~ScriptRun();

    // Runs the steps; answers 0 when the run got to its end (photos that failed are counted in
    // the summary) and 1 when the app did not launch to its main screen.
    int run(const std::vector<ScriptStep>& steps);

private:
    struct Photo;

    void launch();
    void useStaffMenu();
    void usePhoto(const std::filesystem::path& file);
    void capture();
    void recognise();
    void solve();
    void page();
    /// True once every picture row on screen of the solution shown has its picture or has
    /// failed to load it.
    bool picturesShown() const;
    /// True once the related videos' search came back: every card shows its video or the block's
    /// error, and none the loading placeholder (true when the page has no such block).
    bool relatedVideosShown() const;
    void openSteps();
    void share();
    void history();

    void perform(const ScriptStep& step);
    void finishPhoto();
    void backToCapture();
    /// The picture of the screen now, saved as `name`.png; an empty path when the run takes
    /// no screenshots.
    std::filesystem::path screenshot(const std::string& name);
    void waitOrThrow(const std::function<bool()>& done, const std::string& what);
    void timed(const std::string& stage, const std::function<void()>& action);
    std::shared_ptr<CameraViewController> camera() const;

    std::function<std::shared_ptr<sys::ui::Window>()> window_;
    Pace pace_;
    Options options_;
    RunReport& report_;
    RunSummary summary_;
    std::unique_ptr<Photo> photo_;
    std::shared_ptr<SolutionPagerController> pager_;
    // The app's notices and alerts shown before the photo's first step.
    std::unique_ptr<AppNotices> notices_;
};

} // namespace velmora::driving
