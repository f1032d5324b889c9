// Time per text of the solving engine's rewriters over the committed corpus of recognised
// problems (LaTeX) and answer-service texts. Each iteration handles one text, so the reported
// time is the time per text, averaged over the corpus.
#include "Velmora/Solving/EquationParser.hpp"
#include "Velmora/Solving/LatexParser.hpp"
#include "Velmora/Solving/WolframParser.hpp"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::vector<std::string> corpus(const std::string& name) {
    const char* folder = std::getenv("VELMORA_SOLVING_CORPUS");
    const std::string path = std::string(folder ? folder : VELMORA_SOLVING_CORPUS) + "/" + name;
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        if (!line.empty()) {
            lines.push_back(line);
        }
    }
    if (lines.empty()) {
        throw std::runtime_error("no texts in " + path);
    }
    return lines;
}

const std::vector<std::string>& problems() {
    static const auto texts = corpus("problems.txt");
    return texts;
}

const std::vector<std::string>& answers() {
    static const auto texts = corpus("answers.txt");
    return texts;
}

// The display chain of a recognised problem: LaTeX rewriting, expression tree, display text.
void ProblemDisplayChain(benchmark::State& state) {
    const auto& texts = problems();
    std::size_t index = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(velmora::LatexParser::shared().displayLatex(texts[index]));
        index = (index + 1) % texts.size();
    }
    state.counters["texts"] = static_cast<double>(texts.size());
}

// An answer or step text: parse into the node tree and render as LaTeX.
void AnswerTextToLatex(benchmark::State& state) {
    const auto& texts = answers();
    std::size_t index = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(velmora::WolframParser::shared().parse(texts[index])->toLatex());
        index = (index + 1) % texts.size();
    }
    state.counters["texts"] = static_cast<double>(texts.size());
}

// The classifier on answer-service texts.
void ClassifyProblem(benchmark::State& state) {
    const auto& texts = answers();
    std::size_t index = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(velmora::EquationParser::parse(texts[index]));
        index = (index + 1) % texts.size();
    }
    state.counters["texts"] = static_cast<double>(texts.size());
}

BENCHMARK(ProblemDisplayChain)->Unit(benchmark::kMicrosecond);
BENCHMARK(AnswerTextToLatex)->Unit(benchmark::kMicrosecond);
BENCHMARK(ClassifyProblem)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
