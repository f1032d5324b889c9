// A linear expression over layout variables: a sum of weighted variables plus a constant.
#pragma once

#include "system/ui/layout/Variable.hpp"

#include <string>
#include <vector>

namespace sys::ui::layout {

struct Term {
    Variable variable;
    double coefficient = 1.0;
};

/// `Σ coefficient·variable + constant`. Built with the arithmetic operators below from
/// variables and numbers (`2 * width + 8`); a variable may appear in several terms.
class Expression {
public:
    Expression(double constant = 0.0)
        : constant_(constant) {}
    Expression(Variable variable)
        : terms_{Term{std::move(variable), 1.0}} {}
    Expression(std::vector<Term> terms, double constant)
        : terms_(std::move(terms))
        , constant_(constant) {}

    const std::vector<Term>& terms() const { return terms_; }
    double constant() const { return constant_; }

    /// The expression's value with the variables' current values.
    double value() const;
    /// "2 * width + left - 8", with the variables' names.
    std::string description() const;

    Expression& operator+=(const Expression& other);
    Expression& operator*=(double factor);

private:
    std::vector<Term> terms_;
    double constant_ = 0.0;
};

Expression operator+(Expression left, const Expression& right);
Expression operator-(Expression left, const Expression& right);
Expression operator-(Expression expression);
Expression operator*(Expression expression, double factor);
Expression operator*(double factor, Expression expression);
Expression operator/(Expression expression, double divisor);

} // namespace sys::ui::layout
