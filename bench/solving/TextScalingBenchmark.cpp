// How the solving engine's cost grows with the length of unusual input. Each shape is a text
// built from a repeated unit (or a long run inside a fixed frame) at 16 KiB, 160 KiB, 1.6 MiB
// and 16 MiB (the answer service's reply limit). The program prints the time of each size (best
// of three runs, each started with the heap handed back to the system) and the growth factor
// per tenfold length: 10 for linear cost, about 13 for n log n, 100 for quadratic.
//
//   solving_scaling_benchmark [largest size in bytes [part of a shape's name]]
#include "Velmora/Solving/EquationParser.hpp"
#include "Velmora/Solving/InputEquation.hpp"
#include "Velmora/Solving/WolframParser.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <malloc.h>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The answer renderer's whole road: node tree, then display LaTeX.
void answer(const std::string& text) {
    const auto latex = velmora::WolframParser::shared().parse(text)->toLatex();
    if (latex.size() > text.size() * 64 + 64) {
        std::abort();
    }
}

// The recognised problem's whole road: display chain, matrix test, classifier.
void problem(const std::string& text) {
    const auto equation = velmora::InputEquation::fromRecognition(text, text, text);
    velmora::EquationParser::parse(equation.displayLatex);
}

struct Shape {
    const char* name;
    std::function<std::string(std::size_t)> make; // a text of about the given byte length
    std::function<void(const std::string&)> run;
};

std::string repeated(const std::string& unit, std::size_t length) {
    std::string text;
    text.reserve(length + unit.size());
    while (text.size() < length) {
        text += unit;
    }
    return text;
}

// A repeated unit inside `depth` levels of brackets.
std::function<std::string(std::size_t)> nested(std::string open, std::string close,
                                               std::string unit, int depth) {
    return [=](std::size_t length) {
        std::string text;
        for (int level = 0; level < depth; ++level) {
            text += open;
        }
        text += repeated(unit, length);
        for (int level = 0; level < depth; ++level) {
            text += close;
        }
        return text;
    };
}

std::function<std::string(std::size_t)> unit(std::string text) {
    return [=](std::size_t length) { return repeated(text, length); };
}

const std::vector<Shape>& shapes() {
    static const std::vector<Shape> list = {
        {"trigonometric chains with groups",
         unit("\\sin \\cos \\sin \\cos \\sin \\cos \\sin \\cos (x) (x) (x) (x) (x) (x) (x) (x) "),
         problem},
        {"trigonometric chains with powers", unit("\\sin ^ { 2 } \\cos \\tan x + "), problem},
        {"\"sum_(\" repeated", unit("sum_("), answer},
        {"\"sum\" and letters", [](std::size_t n) { return "sum" + repeated("a", n); }, answer},
        {"sum heads closing on blanks", unit("sum_(k=1 ( ) "), answer},
        {"one line of words", unit("the value of x "), answer},
        {"a line inside 64 parentheses", nested("(", ")", "a + b ", 64), answer},
        {"a line inside 64 exponents", nested("^(", ")", "a + b ", 64), answer},
        {"\"lim_(x->\" repeated", unit("lim_(x->"), answer},
        {"integral heads", unit("integral(x)"), answer},
        {"\"\\sqrt [\" repeated", unit("\\sqrt ["), problem},
        {"root indices", unit("\\sqrt [ 3 ] { x } + "), problem},
        {"LaTeX inside 64 braces", nested("{", "}", "x + 1 ", 64), problem},
        {"LaTeX inside 64 parentheses", nested("\\left( ", "\\right) ", "x + 1 ", 64), problem},
        {"array heads", unit("\\begin{array}{"), problem},
        {"operator names", unit("operatorname{ab} x "), problem},
    };
    return list;
}

double secondsFor(const Shape& shape, std::size_t length, int repetitions) {
    const std::string text = shape.make(length);
    double best = 1e300;
    for (int run = 0; run < repetitions; ++run) {
        // Every run starts with the memory of the runs before handed back, so that small and
        // large texts alike pay for the memory their trees take.
        malloc_trim(0);
        const auto start = Clock::now();
        shape.run(text);
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

} // namespace

int main(int argc, char** argv) {
    const std::size_t largest = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 16u << 20;
    const std::string only = argc > 2 ? argv[2] : "";
    std::vector<std::size_t> lengths;
    for (std::size_t length = largest; length >= 1024 && lengths.size() < 4; length /= 10) {
        lengths.insert(lengths.begin(), length);
    }
    std::printf("| shape |");
    for (const auto length : lengths) {
        std::printf(" %zu KiB |", length / 1024);
    }
    std::printf(" growth per 10x | over the whole range |\n|---|");
    for (std::size_t column = 0; column <= lengths.size() + 1; ++column) {
        std::printf("---|");
    }
    std::printf("\n");
    for (const auto& shape : shapes()) {
        if (std::string(shape.name).find(only) == std::string::npos) {
            continue;
        }
        std::printf("| %s |", shape.name);
        std::vector<double> times;
        for (const auto length : lengths) {
            times.push_back(secondsFor(shape, length, 3));
            std::printf(" %.3g ms |", times.back() * 1000);
            std::fflush(stdout);
        }
        std::string growth;
        for (std::size_t index = 1; index < times.size(); ++index) {
            char factor[32];
            std::snprintf(factor, sizeof factor, "%s%.1f", growth.empty() ? "" : ", ",
                          times[index] / std::max(times[index - 1], 1e-7));
            growth += factor;
        }
        // The whole range as one growth per tenfold length (the geometric mean of the steps).
        const double whole = std::pow(times.back() / std::max(times.front(), 1e-7),
                                      1.0 / static_cast<double>(times.size() - 1));
        std::printf(" %s | %.1f |\n", growth.c_str(), whole);
    }
    return 0;
}
