// The recognition's accuracy over a corpus of distorted photos (`distortedCorpus`): each photo
// read as the recognition service reads it, and counted as exact, as "no problem recognised",
// or as a wrong problem shown, with the mean time to read a photo; printed as Markdown tables by
// kind, distortion and font, by distortion for the printed fonts, and by kind for the printed
// fonts on ordinary phone photos.
//
//   recognition_accuracy [--count N] [--seed S] [--misses]
#include "system/ui/graphics/ImageCodec.hpp"
#include "tools/services/ProblemReader.hpp"
#include "tools/services/ReadProblem.hpp"
#include "tools/services/testing/ProblemPhotos.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

/// The fonts that are print rather than handwriting-like, and the distortions of an ordinary
/// phone photo of print (a turn up to 8°, blur, noise, JPEG).
const std::set<std::string> printedFonts = {"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono"};
const std::set<std::string> plainPhotos = {"turn within 3°", "turn 4-8°", "blur", "heavy noise",
                                           "JPEG quality 0.3"};

struct Tally {
    int photos = 0;
    int exact = 0;
    int none = 0;
    int wrong = 0;
};

std::string withoutBlanks(std::string text) {
    std::erase_if(text, [](char character) { return character == ' '; });
    return text;
}

std::string percent(int part, int whole) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f %%", whole == 0 ? 0.0 : 100.0 * part / whole);
    return text;
}

void printTable(const std::string& heading, const std::map<std::string, Tally>& tallies) {
    std::cout << "\n| " << heading << " | photos | exact | no problem | wrong problem |\n"
              << "|---|---|---|---|---|\n";
    for (const auto& [name, tally] : tallies) {
        std::cout << "| " << name << " | " << tally.photos << " | " << tally.exact << " ("
                  << percent(tally.exact, tally.photos) << ") | " << tally.none << " | "
                  << tally.wrong << " |\n";
    }
}

} // namespace

int main(int argc, char** argv) {
    int count = 360;
    unsigned seed = 4343;
    bool misses = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--count" && i + 1 < argc) {
            count = std::stoi(argv[++i]);
        } else if (argument == "--seed" && i + 1 < argc) {
            seed = static_cast<unsigned>(std::stoul(argv[++i]));
        } else if (argument == "--misses") {
            misses = true;
        } else {
            std::cerr << "usage: recognition_accuracy [--count N] [--seed S] [--misses]\n";
            return 2;
        }
    }
    tools::ProblemReader reader;
    std::map<std::string, Tally> byKind;
    std::map<std::string, Tally> byDistortion;
    std::map<std::string, Tally> byFont;
    std::map<std::string, Tally> printedUpTo8ByKind;
    std::map<std::string, Tally> printedByDistortion;
    Tally all;
    Tally printedUpTo8;
    double seconds = 0;
    const auto photos = tools::testing::distortedCorpus(count, seed);
    for (std::size_t i = 0; i < photos.size(); ++i) {
        const auto& photo = photos[i];
        const auto jpeg = tools::testing::photographed(photo.problem, photo.settings);
        const auto started = std::chrono::steady_clock::now();
        const auto reading = reader.read(sys::ui::ImageCodec::decode(jpeg));
        const auto latex = tools::problemOfReading(reading).latex;
        seconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        const bool exact = withoutBlanks(latex) == withoutBlanks(photo.problem.latex);
        std::vector<Tally*> tallies{&all, &byKind[photo.kind], &byDistortion[photo.distortion],
                                    &byFont[photo.settings.font]};
        if (printedFonts.contains(photo.settings.font)) {
            tallies.push_back(&printedByDistortion[photo.distortion]);
        }
        if (printedFonts.contains(photo.settings.font) && plainPhotos.contains(photo.distortion)) {
            tallies.push_back(&printedUpTo8);
            tallies.push_back(&printedUpTo8ByKind[photo.kind]);
        }
        for (Tally* tally : tallies) {
            ++tally->photos;
            tally->exact += exact ? 1 : 0;
            tally->none += latex.empty() ? 1 : 0;
            tally->wrong += !exact && !latex.empty() ? 1 : 0;
        }
        if (misses && !exact) {
            std::cerr << i << " (" << photo.kind << ", " << photo.distortion << ", "
                      << photo.settings.font << "): " << photo.problem.describe() << " read as \""
                      << latex << "\" (first pass \"" << reading.text << "\"; complete passes";
            for (const auto& pass : reading.completePasses) {
                std::cerr << " \"" << pass.text << "\"";
            }
            std::cerr << ")\n";
        }
    }
    std::cout << "seed " << seed << ": " << all.photos << " photos, " << all.exact << " exact ("
              << percent(all.exact, all.photos) << "), " << all.none << " no problem, " << all.wrong
              << " wrong problem (" << percent(all.wrong, all.photos) << "); "
              << seconds / std::max<std::size_t>(photos.size(), 1) << " s per photo\n"
              << "printed fonts, turned up to 8°, blurred, noisy or JPEG: " << printedUpTo8.photos
              << " photos, " << printedUpTo8.exact << " exact ("
              << percent(printedUpTo8.exact, printedUpTo8.photos) << "), " << printedUpTo8.wrong
              << " wrong problem\n";
    printTable("kind", byKind);
    printTable("distortion", byDistortion);
    printTable("font", byFont);
    printTable("distortion, printed fonts", printedByDistortion);
    printTable("kind, printed fonts turned up to 8°, blurred, noisy or JPEG", printedUpTo8ByKind);
    return 0;
}
