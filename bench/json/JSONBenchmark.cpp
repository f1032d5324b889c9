// Decoding and encoding a settings-like document of about 1 MB as a JSONValue, beside the same
// document read and written by nlohmann-json alone; and the encode timed against the dump in
// pairs.
#include "bench/support/PairedRatios.hpp"
#include "libs/foundation/JSONValue.hpp"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <string>

namespace {

// Remote settings as the backend sends them: feature sections with flags, counts, ratios,
// texts, dates, version texts and lists, repeated until the text passes one megabyte.
const std::string& settingsDocument() {
    static const std::string text = [] {
        nlohmann::json settings = nlohmann::json::object();
        // The length of the settings' text, kept as sections are added: "{}", and for each
        // member its key in quotes, a colon, its text and a comma before all but the first.
        std::size_t length = 2;
        for (int section = 0; length < 1'000'000; ++section) {
            nlohmann::json feature = {
                {"enabled", section % 3 != 0},
                {"rollout_percentage", section % 101},
                {"sampling_ratio", 0.125 * (section % 8)},
                {"title", "Feature number " + std::to_string(section)},
                {"min_app_version", "3." + std::to_string(section % 20) + ".1"},
                {"starts_at", "2024-05-01T12:30:00Z"},
                {"ends_at", "2025-01-31T23:59:59.500+0000"},
                {"segments", {"new_users", "returning", "country_" + std::to_string(section)}},
                {"limits", {{"daily", 5}, {"weekly", 20}, {"cooldown_seconds", 3600.0}}},
                {"variants",
                 {{{"name", "control"}, {"weight", 50}}, {{"name", "treatment"}, {"weight", 50}}}},
                {"note", nullptr},
            };
            const std::string key = "feature_" + std::to_string(section);
            length += key.size() + 3 + feature.dump().size() + (section > 0 ? 1 : 0);
            settings[key] = std::move(feature);
        }
        return settings.dump();
    }();
    return text;
}

void JSONValueDecode(benchmark::State& state) {
    const std::string& text = settingsDocument();
    for (auto _ : state) {
        benchmark::DoNotOptimize(sys::JSONDecoder().decode<tamblin::JSONValue>(text));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// The road decoding took before values were read from the parser's events: the document tree
// first, then the value from the tree.
void JSONValueDecodeThroughTree(benchmark::State& state) {
    const std::string& text = settingsDocument();
    for (auto _ : state) {
        benchmark::DoNotOptimize(tamblin::JSONValue(sys::Decoder(sys::JSONDecoder::parse(text))));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void NlohmannParse(benchmark::State& state) {
    const std::string& text = settingsDocument();
    for (auto _ : state) {
        benchmark::DoNotOptimize(nlohmann::json::parse(text));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void JSONValueEncode(benchmark::State& state) {
    const std::string& text = settingsDocument();
    const auto value = sys::JSONDecoder().decode<tamblin::JSONValue>(text);
    for (auto _ : state) {
        benchmark::DoNotOptimize(sys::JSONEncoder().encodeToString(value));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void NlohmannDump(benchmark::State& state) {
    const std::string& text = settingsDocument();
    const auto document = nlohmann::json::parse(text);
    for (auto _ : state) {
        benchmark::DoNotOptimize(document.dump());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

// One encode against one dump of the same document, in pairs back to back (51 pairs after one
// of each that is not counted), so that the ratio is taken within each pair on a machine whose
// speed drifts from one second to the next: `ratio` is the encode's time over the dump's.
void JSONValueEncodeAgainstDump(benchmark::State& state) {
    const std::string& text = settingsDocument();
    const auto value = sys::JSONDecoder().decode<tamblin::JSONValue>(text);
    const auto document = nlohmann::json::parse(text);
    const auto encode = [&] {
        return bench::processorSecondsOf(
            [&] { benchmark::DoNotOptimize(sys::JSONEncoder().encodeToString(value)); });
    };
    const auto dump = [&] {
        return bench::processorSecondsOf([&] { benchmark::DoNotOptimize(document.dump()); });
    };
    for (auto _ : state) {
        bench::reportPairs(state, bench::timePairsAfterWarmUp(51, encode, dump), "encode", "dump");
    }
}

} // namespace

BENCHMARK(JSONValueDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(JSONValueDecodeThroughTree)->Unit(benchmark::kMillisecond);
BENCHMARK(NlohmannParse)->Unit(benchmark::kMillisecond);
BENCHMARK(JSONValueEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(NlohmannDump)->Unit(benchmark::kMillisecond);
BENCHMARK(JSONValueEncodeAgainstDump)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

BENCHMARK_MAIN();
