// What a scripted run tells the person who started it: a line per stage with its time, per photo
// the recognised problem as text and LaTeX, each solution with its steps as plain text and where
// the pictures were written, a line for each photo that could not be used, a summary line, and
// what the local services received from the app.
// As text for a person, or as JSON lines (one object per line, "event" naming it) for scripts.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

namespace velmora::driving {

struct SolvedSolution {
    std::string title;
    std::string text;
    std::vector<std::string> steps; // "title: step" lines as received, when they were opened
    std::string pictureUrl;         // the picture a picture solution shows, else empty
};

struct PhotoResult {
    std::filesystem::path photo;
    std::string problemText;
    std::string problemLatex;
    std::vector<SolvedSolution> solutions;
    std::vector<std::filesystem::path> screenshots;
    std::filesystem::path sharedPicture; // empty when nothing was shared
};

struct RunSummary {
    int photos = 0;
    int solved = 0;
    int failed = 0;
    double seconds = 0;
};

class RunReport {
public:
    enum class Format { text, jsonLines };

    RunReport(std::ostream& out, Format format)
        : out_(out)
        , format_(format) {}

    // A stage ended after `seconds`, in which the app's process used `processorSeconds` of
    // processor time (JSON only); `photo` is empty for the launch.
    void stage(const std::string& name, double seconds, const std::filesystem::path& photo,
               double processorSeconds = 0);
    // The photo could not be used, for `reason`.
    void photoFailed(const std::filesystem::path& photo, const std::string& reason);
    // Recognition read nothing in the photo; `card` is the picture of the screen then (empty
    // when the run takes no screenshots), `message` what the app told the person (empty when it
    // told nothing).
    void nothingRecognised(const std::filesystem::path& photo, const std::filesystem::path& card,
                           const std::string& message = {});
    void solved(const PhotoResult& result);
    void summary(const RunSummary& summary);
    // A staff item of the secret menu was used: its path, the title of the alert that answered
    // and the pictures of the screens on the way.
    void staffMenuUsed(const std::string& item, const std::string& alert,
                       const std::vector<std::filesystem::path>& screenshots);
    // What the local services received: their status (ServicesReceipt.hpp), empty when they
    // gave none.
    void servicesReceived(const nlohmann::json& status);

private:
    std::ostream& out_;
    Format format_;
};

} // namespace velmora::driving
