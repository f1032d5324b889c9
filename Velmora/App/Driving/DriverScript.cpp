/*
 * Turns a JSON script into a list of typed steps, checking everything before a step is run.
 * Reading the file, parsing the JSON and checking each entry all report failure as a ScriptError
 * that names the origin, so a caller has one type to catch. The first bad entry ends the parse,
 * and no partial list is returned.
 */
#include "Velmora/App/Driving/DriverScript.hpp"

#include "system/foundation/RegularFile.hpp"

#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>

namespace velmora::driving {

namespace {

// Used in both directions, by the parser and by stepName(). A new StepKind needs a row here and a
// larger array size, or scripts cannot name it and stepName() gives "?".
constexpr std::array<std::pair<StepKind, const char*>, 10> names{{
    {StepKind::launch, "launch"},
    {StepKind::photo, "photo"},
    {StepKind::capture, "capture"},
    {StepKind::recognise, "recognise"},
    {StepKind::solve, "solve"},
    {StepKind::pager, "pager"},
    {StepKind::steps, "steps"},
    {StepKind::share, "share"},
    {StepKind::history, "history"},
    {StepKind::staff, "staff"},
}};

// Scripts are written by hand or by the run script; a larger file is not one.
constexpr std::size_t maximumScriptSize = 1 << 20;

} // namespace

const char* stepName(StepKind kind) {
    for (const auto& [known, name] : names) {
        if (known == kind) {
            return name;
        }
    }
    return "?";
}

std::vector<ScriptStep> parseDriverScript(const std::string& text, const std::string& origin) {
    // The last argument turns parse exceptions off, so broken JSON comes back as a discarded value
    // and is reported as a ScriptError below.
    const auto document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_array()) {
        throw ScriptError(origin + ": not a JSON list of steps");
    }
    std::vector<ScriptStep> steps;
    for (std::size_t index = 0; index < document.size(); ++index) {
        const auto& entry = document[index];
        // Steps are counted from 1 in messages: index 0 is reported as "step 1". An empty list is
        // valid and gives no steps.
        const std::string where = origin + ": step " + std::to_string(index + 1);
        // The order of these tests matters: looking up a key that a constant JSON object lacks is
        // not allowed, so contains() has to come before the lookup.
        if (!entry.is_object() || !entry.contains("do") || !entry["do"].is_string()) {
            throw ScriptError(where + " is not an object with a \"do\" text");
        }
        const auto name = entry["do"].get<std::string>();
        const auto known = std::find_if(names.begin(), names.end(),
                                        [&](const auto& pair) { return name == pair.second; });
        if (known == names.end()) {
            throw ScriptError(where + ": unknown step \"" + name + "\"");
        }
        ScriptStep step{known->first, {}};
        if (step.kind == StepKind::photo) {
            // The path is checked for being a text that is not empty, but not for existing. A
            // "file" on any other kind of step is ignored.
            if (!entry.contains("file") || !entry["file"].is_string() ||
                entry["file"].get<std::string>().empty()) {
                throw ScriptError(where + ": a photo step names its \"file\"");
            }
            step.file = entry["file"].get<std::string>();
        }
        steps.push_back(std::move(step));
    }
    return steps;
}

std::vector<ScriptStep> readDriverScript(const std::filesystem::path& file) {
    std::optional<std::string> text;
    try {
        // A symbolic link to a script is accepted. The size limit is 1,048,576 bytes, and
        // exceeding it gets a message of its own.
        text = sys::readRegularFile(file, maximumScriptSize, sys::Links::follow);
    } catch (const sys::FileTooLargeError&) {
        throw ScriptError(file.string() + ": larger than a script can be (1 MB)");
    } catch (const sys::FileError& error) {
        throw ScriptError(file.string() + ": cannot be read (" + error.what() + ")");
    }
    // The reader can also return no text without throwing, which is reported like any other
    // unreadable file.
    if (!text) {
        throw ScriptError(file.string() + ": cannot be read");
    }
    return parseDriverScript(*text, file.string());
}

} // namespace velmora::driving
