// Recognised and rewritten LaTeX → the math label's typeset formula or its error.
#include "fuzz/FuzzInput.hpp"
#include "system/ui/math/MathFormula.hpp"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    using namespace sys::ui::math;
    const MathFormula formula = typesetLatex(fuzzing::text(bytes, size), 20, MathStyle::display);
    // Equal flags mean both are present or both are missing, so one comparison catches either
    // case.
    if (formula.box.has_value() == formula.error.has_value()) {
        fuzzing::fail("a formula must have either boxes or an error");
    }
    // An infinite or NaN measure fails here, a negative one passes. A formula with an error has no
    // box to measure.
    if (formula.box && !(std::isfinite(formula.box->width) && std::isfinite(formula.box->ascent) &&
                         std::isfinite(formula.box->descent))) {
        fuzzing::fail("a typeset formula must have a finite size");
    }
    return 0;
}
