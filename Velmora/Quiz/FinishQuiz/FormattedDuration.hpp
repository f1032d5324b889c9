// Play time as the quiz screens show it: minutes and seconds below an hour (" 4m : 05s" style
// units, abbreviated, zero units kept), hours and minutes from an hour on; a single digit in the
// leading unit gets one space in front so that columns of times line up.
#pragma once

#include <string>

namespace velmora {

/// `seconds` must be finite; negative durations read as 0.
std::string formattedDuration(double seconds);

} // namespace velmora
