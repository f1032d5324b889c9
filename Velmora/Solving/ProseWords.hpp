// Which words of an answer text are prose, set upright as text, and which are maths.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// Whether `word` is a word of prose rather than a product of variables: a word of the dictionary
// of English words the answer service writes between formulas (any letter case, with a
// punctuation mark after it), a word of five letters or more, a word in another script, or words
// of these kinds joined by "-" or "_" ("x-intercept"). "abc" and "dx" are maths; "and", "sides,"
// and "Solve" are prose.
bool isProseWord(std::string_view word);

// The LaTeX operator of an operator name the converter's table lacks ("ln" gives "\ln").
std::optional<std::string> operatorNameLatex(std::string_view word);

} // namespace velmora
