// The script of a headless run (velmora --script <file>): a JSON list of driver steps, each an
// object {"do": <step>} and for "photo" also "file": the photo the camera sees from then on.
//
//   launch     to the main screen, through the first launch's screens when they show
//   photo      the camera stand-in sees the file (JPEG or PNG) as a phone held over the page
//   capture    the capture screen with the photo in its viewfinder
//   recognise  the shutter: the viewfinder's part recognised, the problem card
//   solve      the card's button: the solution pager
//   pager      a swipe to the next solution, when there is one
//   steps      the first "See steps": the steps sheet, then closed
//   share      the first solution shared as a picture
//   history    the side menu's history, then back to the capture screen
//   staff      the device marked as staff at the local backend, the secret menu opened with
//              three fingers held, its "Legal" page and there the reset of the terms' acceptance
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace velmora::driving {

enum class StepKind {
    launch,
    photo,
    capture,
    recognise,
    solve,
    pager,
    steps,
    share,
    history,
    staff
};

struct ScriptStep {
    StepKind kind;
    std::filesystem::path file; // for a photo step
    friend bool operator==(const ScriptStep&, const ScriptStep&) = default;
};

// The script cannot be used; the message names the file and the step.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The steps of the JSON text `text` read from `origin`; throws ScriptError.
std::vector<ScriptStep> parseDriverScript(const std::string& text, const std::string& origin);
// The steps of the script file; throws ScriptError (also when it cannot be read).
std::vector<ScriptStep> readDriverScript(const std::filesystem::path& file);

// The name of a step as the script writes it.
const char* stepName(StepKind kind);

} // namespace velmora::driving
