// The local services' costs: the recognition of a 1024×768 photo, the answer with steps to a
// quadratic equation, the program's start; and the recognition accuracy over a corpus of 240
// printed problems photographed at phone sizes (the "exact" counter: the share read exactly,
// blanks aside). Problems read wrongly are listed on standard error.
#include "system/testing/TemporaryFolder.hpp"
#include "system/ui/graphics/ImageCodec.hpp"
#include "tools/services/LatexFromText.hpp"
#include "tools/services/LocalServices.hpp"
#include "tools/services/ProblemReader.hpp"
#include "tools/services/testing/ProblemPhotos.hpp"

#include <benchmark/benchmark.h>
#include <iostream>

namespace {

using namespace tools;

std::string withoutBlanks(std::string text) {
    std::erase_if(text, [](char character) { return character == ' '; });
    return text;
}

void recognitionOfAPhoto(benchmark::State& state) {
    ProblemReader reader;
    const auto jpeg =
        testing::photographed(testing::linearProblem(3, 5, 20), testing::phonePhotoSettings(0, 7));
    for (auto _ : state) {
        const auto photo = sys::ui::ImageCodec::decode(jpeg);
        benchmark::DoNotOptimize(latexFromText(reader.read(photo).text));
    }
}
BENCHMARK(recognitionOfAPhoto)->Unit(benchmark::kMillisecond)->MinTime(3);

void recognitionAccuracy(benchmark::State& state) {
    ProblemReader reader;
    constexpr unsigned seed = 2026;
    const auto problems = testing::problemCorpus(240, seed);
    for (auto _ : state) {
        int exact = 0;
        for (std::size_t i = 0; i < problems.size(); ++i) {
            const auto jpeg = testing::photographed(
                problems[i], testing::phonePhotoSettings(static_cast<int>(i), seed));
            const auto reading = reader.read(sys::ui::ImageCodec::decode(jpeg));
            const auto latex = latexFromText(reading.text).latex;
            if (withoutBlanks(latex) == withoutBlanks(problems[i].latex)) {
                ++exact;
            } else {
                std::cerr << i << ": " << problems[i].describe() << " read as " << latex << "\n";
            }
        }
        state.counters["exact"] = static_cast<double>(exact) / static_cast<double>(problems.size());
        state.counters["problems"] = static_cast<double>(problems.size());
    }
}
BENCHMARK(recognitionAccuracy)->Unit(benchmark::kSecond)->Iterations(1);

void answerWithStepsOfAQuadratic(benchmark::State& state) {
    AnswerWorker worker(answerWorkerInterpreter, VELMORA_ANSWER_WORKER_SCRIPT,
                        std::chrono::seconds(5));
    worker.ask({{"input", "1"}}); // the worker's start is the start benchmark's
    int offset = 0;
    for (auto _ : state) {
        // a new equation each time: the worker keeps nothing, but SymPy caches results
        const std::string input =
            "x^2-" + std::to_string(5 + offset) + "x+" + std::to_string(6 + 2 * offset) + "=0";
        ++offset;
        benchmark::DoNotOptimize(worker.ask({{"input", input}}));
        benchmark::DoNotOptimize(worker.ask({{"input", input},
                                             {"podId", "Solution"},
                                             {"podState", "Solution__Step-by-step solution"}}));
    }
}
BENCHMARK(answerWithStepsOfAQuadratic)->Unit(benchmark::kMillisecond)->MinTime(3);

void programStart(benchmark::State& state) {
    sys::testing::TemporaryFolder folder("velmora-services-bench");
    LocalServices::Options options;
    options.dataFolder = folder.path();
    options.answerWorkerScript = VELMORA_ANSWER_WORKER_SCRIPT;
    options.seedFolder = VELMORA_SERVICES_SEED_FOLDER;
    for (auto _ : state) {
        LocalServices services(options);
        // the first answer starts the worker: part of being ready to serve
        benchmark::DoNotOptimize(services.answerWorker().ask({{"input", "1+1"}}));
    }
}
BENCHMARK(programStart)->Unit(benchmark::kMillisecond)->MinTime(3);

} // namespace

BENCHMARK_MAIN();
