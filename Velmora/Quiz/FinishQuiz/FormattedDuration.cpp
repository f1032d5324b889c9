#include "Velmora/Quiz/FinishQuiz/FormattedDuration.hpp"

#include <cmath>
#include <cstdint>

namespace velmora {

std::string formattedDuration(double seconds) {
    const auto whole = static_cast<std::int64_t>(std::floor(std::max(0.0, seconds)));
    const bool inHours = seconds >= 3600;
    // The larger unit holds everything above the smaller one, as a units formatter that allows
    // only these two writes it.
    const std::int64_t large = inHours ? whole / 3600 : whole / 60;
    const std::int64_t small = inHours ? (whole % 3600) / 60 : whole % 60;
    std::string text = std::to_string(large) + (inHours ? "h" : "m") + " : " +
                       std::to_string(small) + (inHours ? "m" : "s");
    const double leading = inHours ? seconds / 3600 : seconds / 60;
    return leading < 10 ? " " + text : text;
}

} // namespace velmora
