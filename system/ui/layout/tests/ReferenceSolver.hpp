// A second solver for small layout systems, to check the incremental one against: every
// question is answered from scratch by a dense two-phase simplex, one priority level at a time
// (the highest first), each level's optimum kept while the next is minimised.
#pragma once

#include "system/ui/layout/Constraint.hpp"

#include <optional>
#include <vector>

namespace sys::ui::layout::testing {

/// `Σ coefficients[i]·x_i + constant  relation  0` at `priority` (1000 is required).
struct DenseConstraint {
    std::vector<double> coefficients;
    double constant = 0.0;
    Relation relation = Relation::equal;
    double priority = Strength::requiredPriority;

    bool isRequired() const { return priority >= Strength::requiredPriority; }
    double value(const std::vector<double>& x) const;
    /// How far `x` is from meeting the constraint: 0 when it holds.
    double violation(const std::vector<double>& x) const;
};

struct ReferenceSolution {
    std::vector<double> values;
    /// Per optional priority, highest first: the priority and the least total violation.
    std::vector<std::pair<double, double>> violations;
};

/// The optimum of the system over `variableCount` variables, or nothing when its required
/// constraints cannot hold together.
std::optional<ReferenceSolution> solveReference(const std::vector<DenseConstraint>& constraints,
                                                std::size_t variableCount);

/// The total violation per optional priority (highest first) of the values `x`.
std::vector<std::pair<double, double>>
violationsPerPriority(const std::vector<DenseConstraint>& constraints,
                      const std::vector<double>& x);

} // namespace sys::ui::layout::testing
