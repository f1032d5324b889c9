// The recognition's accuracy over a corpus of distorted photos (`distortedCorpus`): each photo
// read as the recognition service reads it, and counted as exact, as "no problem recognised",
// or as a wrong problem shown, with the mean time to read a photo. The printed photos (the nine
// printed fonts, every distortion but a slanted page) are counted apart from the slanted pages
// of print and from the handwriting-like fonts; printed as Markdown tables by kind, font,
// distortion and turn.
//
//   recognition_accuracy [--count N] [--seed S] [--misses]
#include "system/ui/graphics/ImageCodec.hpp"
#include "tools/services/ProblemReader.hpp"
#include "tools/services/ReadProblem.hpp"
#include "tools/services/testing/ProblemPhotos.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

/// The fonts that are handwriting-like rather than print.
const std::set<std::string> handwritingFonts = {"Comic Neue", "Humor Sans"};

/// The photo's turn, in steps of 3°.
std::string turnOf(double degrees) {
    // The sign is dropped and the quotient cut to a whole step, so a turn of -4.5° gives 4.5 / 3 =
    // 1.5, step 1, and the label "3-6°". A turn of exactly 3° also falls there: the lower bound
    // belongs to the step, the upper one to the next.
    const int step = static_cast<int>(std::abs(degrees) / 3);
    return std::to_string(step * 3) + "-" + std::to_string(step * 3 + 3) + "°";
}

// Exact and wrong exclude each other, and none counts empty readings. As long as the expected
// LaTeX is not blank, the three add up to photos.
struct Tally {
    int photos = 0;
    int exact = 0;
    int none = 0;
    int wrong = 0;
};

// Works on its own copy and drops only the space character, so "x + 1" and "x+1" compare equal
// while a tab or line break would still count as a difference.
std::string withoutBlanks(std::string text) {
    std::erase_if(text, [](char character) { return character == ' '; });
    return text;
}

// An empty group gives "0.0 %" instead of a division by zero. The factor 100.0 moves the sum into
// floating point before dividing, so 1 of 3 gives "33.3 %".
std::string percent(int part, int whole) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f %%", whole == 0 ? 0.0 : 100.0 * part / whole);
    return text;
}

void printTable(const std::string& heading, const std::map<std::string, Tally>& tallies) {
    std::cout << "\n| " << heading << " | photos | exact | no problem | wrong problem |\n"
              << "|---|---|---|---|---|\n";
    // Rows follow the map's key order, and a name appears only if at least one photo was counted
    // under it.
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
        // An option that takes a value matches only if another argument follows, so a trailing
        // "--count" ends in the usage message and exit code 2. The ++i consumes the value, which
        // keeps the loop from reading it as an option.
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
    // One reader serves all photos and is built before any clock starts, so its construction is
    // not in the mean time.
    tools::ProblemReader reader;
    std::map<std::string, Tally> byKind;
    std::map<std::string, Tally> byDistortion;
    std::map<std::string, Tally> byFont;
    std::map<std::string, Tally> byTurn;
    Tally all;
    Tally printed;
    Tally slanted;
    Tally handwriting;
    double seconds = 0;
    const auto photos = tools::testing::distortedCorpus(count, seed);
    for (std::size_t i = 0; i < photos.size(); ++i) {
        const auto& photo = photos[i];
        // Making the photo is the test's own work and stays outside the timed span, which covers
        // decoding, reading and the step to LaTeX.
        const auto jpeg = tools::testing::photographed(photo.problem, photo.settings);
        const auto started = std::chrono::steady_clock::now();
        const auto reading = reader.read(sys::ui::ImageCodec::decode(jpeg));
        const auto latex = tools::problemOfReading(reading).latex;
        seconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        const bool exact = withoutBlanks(latex) == withoutBlanks(photo.problem.latex);
        const bool byHand = handwritingFonts.contains(photo.settings.font);
        const bool slantedPage = photo.distortion == "slanted page";
        // Every photo counts in the overall tally and in one of three groups, so all = printed +
        // slanted + handwriting. The font is tested first: a "Humor Sans" photo of a slanted page
        // counts as handwriting. The pointers stay valid while more names are added, because a
        // std::map does not move its elements, and a new name starts with zero counts.
        std::vector<Tally*> tallies{&all};
        if (byHand) {
            tallies.push_back(&handwriting);
            tallies.push_back(&byFont[photo.settings.font]);
        } else if (slantedPage) {
            tallies.push_back(&slanted);
        } else {
            // Only these photos reach the kind, distortion and turn tables, so the rows of each
            // add up to the printed tally. The font table also holds the handwriting-like fonts,
            // with all their distortions.
            tallies.insert(tallies.end(),
                           {&printed, &byKind[photo.kind], &byFont[photo.settings.font],
                            &byDistortion[photo.distortion],
                            &byTurn[turnOf(photo.settings.degrees)]});
        }
        for (Tally* tally : tallies) {
            ++tally->photos;
            tally->exact += exact ? 1 : 0;
            tally->none += latex.empty() ? 1 : 0;
            // An empty reading is kept out of wrong, since it shows the user no problem at all.
            tally->wrong += !exact && !latex.empty() ? 1 : 0;
        }
        // Misses go to standard error, which keeps the tables on standard output usable as
        // Markdown when redirected. Empty readings are listed too, not just wrong problems.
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
    const auto line = [](const std::string& what, const Tally& tally) {
        std::cout << what << ": " << tally.photos << " photos, " << tally.exact << " exact ("
                  << percent(tally.exact, tally.photos) << "), " << tally.none << " no problem, "
                  << tally.wrong << " wrong problem (" << percent(tally.wrong, tally.photos)
                  << ")\n";
    };
    // The divisor is at least 1, so an empty corpus prints 0 seconds. The mean runs over all
    // photos, slanted and handwriting-like ones included.
    std::cout << "seed " << seed << ", " << seconds / std::max<std::size_t>(photos.size(), 1)
              << " s per photo\n";
    line("all", all);
    line("printed fonts, every distortion but a slanted page", printed);
    line("printed fonts, slanted page", slanted);
    line("handwriting-like fonts", handwriting);
    printTable("kind, printed", byKind);
    printTable("font (printed: every distortion but a slanted page)", byFont);
    printTable("distortion, printed", byDistortion);
    printTable("turn, printed", byTurn);
    return 0;
}
