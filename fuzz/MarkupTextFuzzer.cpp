// Markup from servers (titles, snippets, descriptions) → the text shown.
#include "fuzz/FuzzInput.hpp"
#include "system/ui/MarkupText.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    (void)sys::ui::plainTextFromMarkup(fuzzing::text(bytes, size));
    return 0;
}
