// The bodies the web app posts to the bridge: a text read as the web app's answer to a native
// call (`WebOutput`) and as a native function's input (`WireletJSONValue`); a value that reads
// must write out and read back.
#include "fuzz/ReadsBack.hpp"
#include "libs/webapp/Implementation/Bridge/WebOutput.hpp"
#include "libs/webapp/Implementation/Bridge/WireletJSONValue.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const auto text = fuzzing::text(bytes, size);
    if (const auto output = fuzzing::checkReadsBack<wirelet::WebOutput>(text)) {
        if (const auto* success = std::get_if<wirelet::WebOutput::Success>(&output->output);
            success && success->data) {
            fuzzing::checkWritesBack(*success->data);
        }
    }
    (void)fuzzing::checkReadsBack<wirelet::WireletJSONValue>(text);
    return 0;
}
