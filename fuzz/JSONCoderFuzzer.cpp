// JSON text from outside → a typed value through the coding model. A value that decodes must
// encode, and the written text must decode to an equal value.
#include "fuzz/ReadsBack.hpp"
#include "system/foundation/Date.hpp"
#include "system/foundation/Decoder.hpp"
#include "system/foundation/Encoder.hpp"

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// Only the name is required. A missing count stays empty, while missing weights become an empty
// list, so absent and empty weights are the same value afterwards.
struct Entry {
    std::string name;
    std::optional<std::int64_t> count;
    std::vector<double> weights;

    Entry() = default;
    explicit Entry(const sys::Decoder& decoder)
        : name(decoder.decode<std::string>("name"))
        , count(decoder.decodeIfPresent<std::int64_t>("count"))
        , weights(decoder.decodeIfPresent<std::vector<double>>("weights").value_or(
              std::vector<double>{})) {}
    // Weights are written even when empty: {"name":"a"} gains an empty weights list on writing and
    // still compares equal once read back.
    void encode(sys::Encoder& encoder) const {
        encoder.encode("name", name);
        encoder.encodeIfPresent("count", count);
        encoder.encode("weights", weights);
    }
    // Compares member by member, the doubles exactly, so a weight that lost digits in writing
    // would count as a different value.
    friend bool operator==(const Entry&, const Entry&) = default;
};

// Unlike in Entry, all the keys are required here; the member defaults serve only default
// construction.
struct Document {
    bool enabled = false;
    int version = 0;
    sys::Date created;
    sys::Data payload;
    std::vector<Entry> entries;
    std::map<std::string, std::string> labels;

    Document() = default;
    explicit Document(const sys::Decoder& decoder)
        : enabled(decoder.decode<bool>("enabled"))
        , version(decoder.decode<int>("version"))
        , created(decoder.decode<sys::Date>("created"))
        , payload(decoder.decode<sys::Data>("payload"))
        , entries(decoder.decode<std::vector<Entry>>("entries"))
        , labels(decoder.decode<std::map<std::string, std::string>>("labels")) {}
    // Writes the same six keys the decoding constructor asks for. Dropping or renaming one on this
    // side alone would make the written text fail to decode.
    void encode(sys::Encoder& encoder) const {
        encoder.encode("enabled", enabled);
        encoder.encode("version", version);
        encoder.encode("created", created);
        encoder.encode("payload", payload);
        encoder.encode("entries", entries);
        encoder.encode("labels", labels);
    }
    friend bool operator==(const Document&, const Document&) = default;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    (void)fuzzing::checkReadsBack<Document>(fuzzing::text(bytes, size));
    return 0;
}
