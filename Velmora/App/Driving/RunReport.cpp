/*
 * Writes a run's events to one stream, either as one JSON object per line or as text laid out for
 * a reader. Every method checks `format_` first, and its JSON branch returns before the text part.
 * Nothing is kept between calls, so the output follows the order of the calls, and each event ends
 * in a flush, so that someone following a pipe or a log sees it as it happens.
 */
#include "Velmora/App/Driving/RunReport.hpp"

#include "Velmora/App/Driving/ServicesReceipt.hpp"

#include <cstdio>

namespace velmora::driving {

namespace {

// Two decimals are kept, so 1.234 becomes "1.23 s". snprintf is given the buffer's size, so a huge
// value is cut short and cannot overrun it.
std::string seconds(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", value);
    return text;
}

} // namespace

void RunReport::stage(const std::string& name, double time, const std::filesystem::path& photo,
                      double processorSeconds) {
    if (format_ == Format::jsonLines) {
        out_ << nlohmann::json{{"event", "stage"},
                               {"stage", name},
                               {"seconds", time},
                               {"cpu", processorSeconds},
                               {"photo", photo.string()}}
                    .dump()
             << '\n'
             << std::flush;
        return;
    }
    std::string label = name;
    // Pads short names to 12 characters so that the times line up: "solving" gets five spaces. The
    // max keeps resize() from cutting a longer name.
    label.resize(std::max<std::size_t>(label.size(), 12), ' ');
    out_ << "  " << label << ' ' << seconds(time);
    // An empty path means the stage belongs to no photo, and the line then ends after the time.
    if (!photo.empty()) {
        out_ << "  " << photo.filename().string();
    }
    out_ << '\n' << std::flush;
}

void RunReport::photoFailed(const std::filesystem::path& photo, const std::string& reason) {
    if (format_ == Format::jsonLines) {
        out_ << nlohmann::json{{"event", "error"}, {"photo", photo.string()}, {"reason", reason}}
                    .dump()
             << '\n'
             << std::flush;
        return;
    }
    out_ << photo.string() << ": " << reason << '\n' << std::flush;
}

void RunReport::nothingRecognised(const std::filesystem::path& photo,
                                  const std::filesystem::path& card, const std::string& message) {
    if (format_ == Format::jsonLines) {
        out_ << nlohmann::json{{"event", "unrecognised"},
                               {"photo", photo.string()},
                               {"card", card.string()},
                               {"message", message}}
                    .dump()
             << '\n'
             << std::flush;
        return;
    }
    // Both notes are optional, so they are collected first and the brackets and separators are put
    // around whatever is there.
    std::vector<std::string> notes;
    if (!message.empty()) {
        notes.push_back("the app: \"" + message + "\"");
    }
    if (!card.empty()) {
        notes.push_back("the card: " + card.string());
    }
    out_ << "no problem recognised in " << photo.string();
    for (std::size_t index = 0; index < notes.size(); ++index) {
        // The first note opens the bracket and later ones follow a semicolon, as in: no problem
        // recognised in a.jpg (the app: "Try again"; the card: out/card.png). With no notes the
        // line ends right after the photo's path.
        out_ << (index ? "; " : " (") << notes[index];
    }
    out_ << (notes.empty() ? "\n" : ")\n") << std::flush;
}

void RunReport::solved(const PhotoResult& result) {
    if (format_ == Format::jsonLines) {
        // Made as an array explicitly, so that a photo without solutions gives [] and not null;
        // the screenshots below are treated the same way.
        nlohmann::json solutions = nlohmann::json::array();
        for (const auto& solution : result.solutions) {
            solutions.push_back({{"title", solution.title},
                                 {"text", solution.text},
                                 {"steps", solution.steps},
                                 {"picture", solution.pictureUrl}});
        }
        nlohmann::json screenshots = nlohmann::json::array();
        for (const auto& path : result.screenshots) {
            screenshots.push_back(path.string());
        }
        out_ << nlohmann::json{{"event", "solved"},
                               {"photo", result.photo.string()},
                               {"problem", result.problemText},
                               {"latex", result.problemLatex},
                               {"solutions", solutions},
                               {"screenshots", screenshots},
                               {"shared", result.sharedPicture.string()}}
                    .dump()
             << '\n'
             << std::flush;
        return;
    }
    out_ << '\n' << result.photo.string() << '\n';
    out_ << "  problem: " << result.problemText << '\n';
    out_ << "  LaTeX:   " << result.problemLatex << '\n';
    for (const auto& solution : result.solutions) {
        // Works on a copy, because the result is const and the text must fit on one line here. "x
        // = 1\nx = 2" becomes "x = 1; x = 2"; the replacement holds no line break, so searching
        // again from the same place cannot loop for ever.
        std::string lines = solution.text;
        for (auto at = lines.find('\n'); at != std::string::npos; at = lines.find('\n', at)) {
            lines.replace(at, 1, "; ");
        }
        // A picture solution may come without text, and its picture's address then stands in for
        // the answer.
        if (lines.empty() && !solution.pictureUrl.empty()) {
            lines = "a picture, " + solution.pictureUrl;
        }
        out_ << "  " << solution.title << ": " << lines << '\n';
        for (const auto& step : solution.steps) {
            out_ << "      " << step << '\n';
        }
    }
    // The folder is printed once, taken from the first screenshot, and then the bare file names.
    // This relies on a photo's screenshots sharing one folder, as ScriptRun::screenshot()
    // arranges; front() also needs the list not to be empty.
    if (!result.screenshots.empty()) {
        out_ << "  screenshots: " << result.screenshots.front().parent_path().string() << '/'
             << " (";
        for (std::size_t index = 0; index < result.screenshots.size(); ++index) {
            out_ << (index ? ", " : "") << result.screenshots[index].filename().string();
        }
        out_ << ")\n";
    }
    if (!result.sharedPicture.empty()) {
        out_ << "  shared picture: " << result.sharedPicture.string() << '\n';
    }
    out_ << '\n' << std::flush;
}

void RunReport::summary(const RunSummary& summary) {
    if (format_ == Format::jsonLines) {
        out_ << nlohmann::json{{"event", "summary"},
                               {"photos", summary.photos},
                               {"solved", summary.solved},
                               {"failed", summary.failed},
                               {"seconds", summary.seconds}}
                    .dump()
             << '\n'
             << std::flush;
        return;
    }
    // The noun follows the count, as in "1 photo: 1 solved, 0 failed, in 12.34 s" and "2 photos:
    // ...".
    out_ << summary.photos << (summary.photos == 1 ? " photo: " : " photos: ") << summary.solved
         << " solved, " << summary.failed << " failed, in " << seconds(summary.seconds) << '\n'
         << std::flush;
}

void RunReport::staffMenuUsed(const std::string& item, const std::string& alert,
                              const std::vector<std::filesystem::path>& screenshots) {
    if (format_ == Format::jsonLines) {
        nlohmann::json pictures = nlohmann::json::array();
        for (const auto& picture : screenshots) {
            pictures.push_back(picture.string());
        }
        out_ << nlohmann::json{{"event", "staff"},
                               {"item", item},
                               {"alert", alert},
                               {"screenshots", pictures}}
                    .dump()
             << '\n'
             << std::flush;
        return;
    }
    out_ << "staff menu: " << item << ": " << alert << '\n';
    for (const auto& picture : screenshots) {
        out_ << "  " << picture.string() << '\n';
    }
    out_ << std::flush;
}

void RunReport::servicesReceived(const nlohmann::json& status) {
    if (format_ == Format::jsonLines) {
        nlohmann::json line{{"event", "services"}};
        // The same three keys are written whatever came in, with an empty object for a service
        // that is absent from the status, so a script can look them up without testing for them.
        // The is_object() test is needed because value() throws on other kinds of JSON.
        for (const char* service : {"analytics", "diagnostics", "serving"}) {
            line[service] = status.is_object() ? status.value(service, nlohmann::json::object())
                                               : nlohmann::json::object();
        }
        out_ << line.dump() << '\n' << std::flush;
        return;
    }
    // An empty status is told in words, since a table of zeros would read as if the services had
    // answered and received nothing. After this check `status` is known to be an object, which the
    // lookups below rely on.
    if (!status.is_object() || status.empty()) {
        out_ << "The local services told nothing of what they received\n" << std::flush;
        return;
    }
    out_ << "The local services received:\n"
         << "  analytics    " << receivedCount(status, "analytics", "events") << " events ("
         << receivedCount(status, "analytics", "sessions") << " sessions) in "
         << receivedCount(status, "analytics", "batches")
         << " batches with their signature checked, "
         << receivedCount(status, "analytics", "signatureFailures") << " refused for it\n"
         << "  diagnostics  " << receivedCount(status, "diagnostics", "events") << " events in "
         << receivedCount(status, "diagnostics", "batches") << " batches after "
         << receivedCount(status, "diagnostics", "setups") << " setup calls\n";
    long long requests = 0;
    double serving = 0;
    if (const auto found = status.find("serving"); found != status.end() && found->is_object()) {
        // Looping over a JSON object gives its values, not its keys, so the entries are added up
        // whatever their names. Entries of {"requests": 3, "seconds": 0.5} and {"requests": 2,
        // "seconds": 0.25} print as 5 requests in 0.75 s. A missing number counts as zero, and an
        // entry that is no object is passed over.
        for (const auto& served : *found) {
            if (served.is_object()) {
                requests += served.value("requests", 0LL);
                serving += served.value("seconds", 0.0);
            }
        }
    }
    out_ << "  serving      " << requests << " requests in " << seconds(serving)
         << " of the services' own time\n"
         << std::flush;
}

} // namespace velmora::driving
