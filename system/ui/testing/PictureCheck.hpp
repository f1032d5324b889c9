// What a person looking at a screen's picture would notice and a program can see: a picture of
// one colour or a gradient only, a band where nothing is drawn, a pure black band on a light
// screen, text running outside its label or over another text, a label or picture with no size.
// The pictures of the docs are taken through `takePicture`, which checks each one.
#pragma once

#include "system/ui/Image.hpp"
#include "system/ui/View.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace sys::ui::testing {

// The faults of `picture`, drawn from `root` as the renderer draws it (before it is made
// opaque), each in a sentence naming where it lies, in points of `root`; none for a sound one.
std::vector<std::string> pictureFaults(const View& root, const Image& picture);

// Lays `view` out, draws it at `scale` (the phone's 3x), saves the opaque picture at `path` and
// answers its faults. Throws `ScreenshotError` when the file cannot be written.
std::vector<std::string> saveCheckedScreenshot(View& view, const std::filesystem::path& path,
                                               double scale = 3);

// Checks the picture of `view` at the phone's 3x, saving it as VELMORA_SCREENSHOT_DIR/`name`
// when that names a folder. Answers the picture's faults.
std::vector<std::string> takePicture(View& view, const std::string& name);

// The same for a view shown on no screen of its own (a button, a card): its picture is drawn
// over `behind`, the colour of what it sits on on its screen, so its rounded corners show that
// colour as a person sees them.
std::vector<std::string> takeViewPicture(View& view, const std::string& name, const Color& behind);

} // namespace sys::ui::testing
