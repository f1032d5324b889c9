// The command and character tables of the LaTeX reader: which character of the math font a
// symbol command or a typed character stands for and which atom class it has, the named
// operators, accents, delimiters and their fixed sizes, negated relations, spaces and the math
// alphabets.
#pragma once

#include "system/ui/math/MathAtom.hpp"

#include <optional>
#include <string_view>

namespace sys::ui::math {

struct SymbolEntry {
    char32_t codepoint = 0;
    AtomType type = AtomType::ord;
    bool largeOperator = false;
    Limits limits = Limits::automatic;
};

// The letters, digits and other characters a formula holds beside commands.
enum class Alphabet { italic, upright, bold, doubleStruck, calligraphic };

// \alpha, \le, \sum, \{ …
std::optional<SymbolEntry> symbolCommand(std::string_view name);
// A typed character other than a letter or digit: its class and the character drawn.
std::optional<SymbolEntry> typedCharacter(char32_t character);
// A letter or digit in an alphabet (its character of the math alphanumerics block).
char32_t alphanumeric(char32_t character, Alphabet alphabet);
// \sin, \log, \lim …: how the named operator places its scripts.
std::optional<Limits> operatorName(std::string_view name);
// \hat, \bar, \vec …: the combining accent character.
std::optional<char32_t> accentCommand(std::string_view name);
// \quad, \, …: the width in ems.
std::optional<double> spaceCommand(std::string_view name);
// \mathrm, \mathbf …
std::optional<Alphabet> alphabetCommand(std::string_view name);
// The delimiter that ( ) [ ] | / < > . stand for after \left and \right; 0 for the empty one.
std::optional<char32_t> delimiterCharacter(char32_t character);
// \langle, \{, \| …
std::optional<char32_t> delimiterCommand(std::string_view name);
// The negated character of a relation that \not strikes through (= to ≠, \in to ∉).
std::optional<char32_t> negatedRelation(char32_t relation);

// \big, \Bigl, \biggr, \Biggm …: the delimiter's height in ems (plain TeX's sizes) and its
// class from the suffix (l opening, r closing, m a relation, none ordinary).
struct SizedDelimiterEntry {
    double height = 0;
    AtomType type = AtomType::ord;
};
std::optional<SizedDelimiterEntry> sizedDelimiterCommand(std::string_view name);

} // namespace sys::ui::math
