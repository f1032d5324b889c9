// Prints the box of each formula of a file (one display LaTeX a line) as the math label
// typesets it in the display style, in ems: "width<TAB>height<TAB>depth", or "refused<TAB>why"
// for a formula it does not typeset. katex-compare.sh sets these beside KaTeX's boxes.
// Usage: math_box_sizes FORMULAS
#include "system/ui/math/MathFormula.hpp"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: math_box_sizes FORMULAS\n";
        return 2;
    }
    std::ifstream file(argv[1]);
    if (!file) {
        std::cerr << "cannot read " << argv[1] << "\n";
        return 1;
    }
    using namespace sys::ui::math;
    for (std::string line; std::getline(file, line);) {
        // At a size of one point every measure of the box is in ems.
        const MathFormula formula = typesetLatex(line, 1, MathStyle::display);
        if (!formula.box) {
            std::printf("refused\t%s\n", formula.error.value_or("").c_str());
            continue;
        }
        std::printf("%.4f\t%.4f\t%.4f\n", formula.box->width, formula.box->ascent,
                    formula.box->descent);
    }
    return 0;
}
