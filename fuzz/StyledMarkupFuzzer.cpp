// Body texts with element markup (the legal texts, the backend's update message) → the styled
// text; text that reads never holds more characters than the markup.
#include "fuzz/FuzzInput.hpp"
#include "system/sdk/styling/StyledMarkup.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    sys::sdk::styling::Style link;
    link.link = "https://legal.example/tos";
    link.underline = true;
    const std::map<std::string, sys::sdk::styling::Style, std::less<>> elements{{"tos", link},
                                                                                {"pp", link}};
    const std::string_view markup = fuzzing::text(bytes, size);
    if (const auto styled = sys::sdk::styling::styledMarkup(markup, {}, elements)) {
        if (styled->length() > markup.size()) {
            fuzzing::fail("the styled text is longer than its markup");
        }
        std::size_t covered = 0;
        for (const auto& run : styled->runs()) {
            if (run.location != covered) {
                fuzzing::fail("the runs leave a gap");
            }
            covered += run.length;
        }
        if (covered != styled->length()) {
            fuzzing::fail("the runs do not cover the text");
        }
    }
    return 0;
}
