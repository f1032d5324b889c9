// What the recognition service answers for a photo's reading: the problem it shows the user, or
// nothing ("no problem recognised") when the reading is doubtful. A different problem shown as
// recognised costs the user more than a retake, so the problem must look like a school problem
// and be read alike by three of the engine's passes that each accounted for every printed mark
// (four when each of them read part of the page again alone), more of them than read anything
// else.
#pragma once

#include "tools/services/LatexFromText.hpp"
#include "tools/services/ProblemReader.hpp"

namespace tools {

/// The problem of `reading`; empty LaTeX when there is none to show.
RecognisedProblem problemOfReading(const ProblemReader::Reading& reading);

} // namespace tools
