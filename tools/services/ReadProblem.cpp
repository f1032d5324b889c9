#include "tools/services/ReadProblem.hpp"

namespace tools {

RecognisedProblem problemOfReading(const ProblemReader::Reading& reading) {
    return latexFromText(reading.text);
}

} // namespace tools
