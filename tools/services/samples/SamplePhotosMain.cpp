// Writes the sample photos of the README's run: printed problems photographed at an angle, as
// JPEG, with "expected.json" naming for each file the LaTeX the recognition should read and the
// answers the answer service should give.
//
//   velmora-sample-photos <folder>          the samples and expected.json
//   velmora-sample-photos --blank <file>    a photo of a page with nothing printed on it
//   velmora-sample-photos --print <text> <file>
//                                           a photo of a page with the line of text printed
#include "tools/services/testing/ProblemPhotos.hpp"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

using tools::testing::PhotoSettings;
using tools::testing::PrintedProblem;

struct Sample {
    std::string file;
    PrintedProblem problem;
    std::vector<std::string> answers;
    double degrees;
};

std::vector<Sample> samples() {
    return {
        {"linear-equation.jpg", tools::testing::linearProblem(3, 5, 20), {"x = 5"}, 2.5},
        {"quadratic-equation.jpg",
         {{{{"x"}, {"2", true}, {" - 5x + 6 = 0"}}}, "x^{2}-5x+6=0"},
         {"x = 2", "x = 3"},
         -2},
        {"bracket-equation.jpg", {{{{"2(x + 3) = 14"}}}, "2(x+3)=14"}, {"x = 4"}, 3},
    };
}

// A phone photo: small noise keeps the file small.
PhotoSettings settings(double degrees) {
    PhotoSettings made;
    made.degrees = degrees;
    made.noise = 6;
    made.fontSize = 64;
    return made;
}

bool write(const std::filesystem::path& path, const sys::Data& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
        std::cerr << "velmora-sample-photos: cannot write " << path << "\n";
    }
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.size() == 2 && arguments[0] == "--blank") {
        return write(arguments[1], tools::testing::photographed({}, settings(1))) ? 0 : 1;
    }
    if (arguments.size() == 3 && arguments[0] == "--print") {
        const PrintedProblem printed{{{{arguments[1]}}}, {}};
        return write(arguments[2], tools::testing::photographed(printed, settings(1))) ? 0 : 1;
    }
    if (arguments.size() != 1) {
        std::cerr << "usage: velmora-sample-photos <folder> | --blank <file> | --print <text> "
                     "<file>\n";
        return 2;
    }
    const std::filesystem::path folder = arguments[0];
    std::filesystem::create_directories(folder);
    nlohmann::json expected = nlohmann::json::object();
    for (const auto& sample : samples()) {
        if (!write(folder / sample.file,
                   tools::testing::photographed(sample.problem, settings(sample.degrees)))) {
            return 1;
        }
        expected[sample.file] = {{"latex", sample.problem.latex}, {"answers", sample.answers}};
    }
    std::ofstream(folder / "expected.json") << expected.dump(2) << "\n";
    return 0;
}
