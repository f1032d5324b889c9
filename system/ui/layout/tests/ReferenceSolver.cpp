/*
 * Solves a system of linear constraints with priorities by building one dense tableau and
 * minimising over it several times. solveReference turns the constraints into equality rows with
 * slack, error and artificial columns and hands them to DenseSimplex. The first minimisation
 * brings down the sum of the artificial columns and so decides whether the required constraints
 * can hold together; each later one takes the errors of one priority. They share the basis and the
 * set of forbidden columns, so their order matters: what an earlier one settles limits the later
 * ones. violationsPerPriority measures given values by the same levels, for comparison.
 */
#include "system/ui/layout/tests/ReferenceSolver.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace sys::ui::layout::testing {
namespace {

constexpr double tolerance = 1e-9;

// `minimise cost·z` subject to `A z = b`, `z ≥ 0`, as a dense tableau in solved form: row r
// reads `z[basis[r]] = rhs[r] - Σ rows[r][j]·z[j]` over the non-basic columns.
class DenseSimplex {
public:
    // The tableau must already be in solved form: each basic column is 1 in its own row and 0 in
    // the others, and no right side is negative. The column count comes from the first row, so a
    // system without rows has no columns.
    DenseSimplex(std::vector<std::vector<double>> rows, std::vector<double> rhs,
                 std::vector<int> basis)
        : rows_(std::move(rows))
        , rhs_(std::move(rhs))
        , basis_(std::move(basis))
        , allowed_(rows_.empty() ? 0 : rows_.front().size(), true) {}

    std::size_t columns() const { return allowed_.size(); }
    void forbid(std::size_t column) { allowed_[column] = false; }

    // A column outside the basis is zero by definition, which is also the answer for a variable
    // that no constraint mentions.
    double value(std::size_t column) const {
        for (std::size_t r = 0; r < rows_.size(); ++r) {
            if (basis_[r] == static_cast<int>(column)) {
                return rhs_[r];
            }
        }
        return 0.0;
    }

    // Bland's rule: the smallest improving column enters, ties of the ratio test go to the
    // smallest basic column. Afterwards, every column whose reduced cost is positive is zero in
    // every optimum, so it is forbidden: later objectives keep this one's optimum.
    double minimise(const std::vector<double>& cost) {
        for (;;) {
            std::vector<double> reduced = reducedCosts(cost);
            int entering = -1;
            for (std::size_t j = 0; j < columns(); ++j) {
                if (allowed_[j] && !isBasic(j) && reduced[j] < -tolerance) {
                    entering = static_cast<int>(j);
                    break;
                }
            }
            if (entering < 0) {
                for (std::size_t j = 0; j < columns(); ++j) {
                    if (!isBasic(j) && reduced[j] > tolerance) {
                        allowed_[j] = false;
                    }
                }
                double total = 0.0;
                for (std::size_t r = 0; r < rows_.size(); ++r) {
                    // Non-basic columns are zero, so the basic ones alone make up the cost.
                    total += cost[basis_[r]] * rhs_[r];
                }
                return total;
            }
            int leaving = -1;
            double best = 0.0;
            for (std::size_t r = 0; r < rows_.size(); ++r) {
                double a = rows_[r][entering];
                // Raising the entering column does not lower this row's basic column, so the row
                // sets no limit.
                if (a <= tolerance) {
                    continue;
                }
                // How far the entering column can rise before this row's basic column reaches
                // zero. With right sides 6 and 4 and entries 2 and 1 the ratios are 3 and 4: the
                // first row leaves, and the second keeps 4 - 3 = 1. Taking the larger ratio would
                // make a right side negative.
                double ratio = rhs_[r] / a;
                if (leaving < 0 || ratio < best - tolerance ||
                    (ratio <= best + tolerance && basis_[r] < basis_[leaving])) {
                    leaving = static_cast<int>(r);
                    best = ratio;
                }
            }
            if (leaving < 0) {
                return -INFINITY; // unbounded: a sum of non-negative violations cannot be
            }
            pivot(static_cast<std::size_t>(leaving), static_cast<std::size_t>(entering));
        }
    }

    // Takes every basic column in `columns` out of the basis where its row allows it.
    void driveOut(const std::function<bool(std::size_t)>& isArtificial) {
        for (std::size_t r = 0; r < rows_.size(); ++r) {
            if (!isArtificial(basis_[r])) {
                continue;
            }
            for (std::size_t j = 0; j < columns(); ++j) {
                if (!isArtificial(j) && std::abs(rows_[r][j]) > 1e-7) {
                    pivot(r, j);
                    break;
                }
            }
        }
    }

private:
    bool isBasic(std::size_t column) const {
        return std::find(basis_.begin(), basis_.end(), static_cast<int>(column)) != basis_.end();
    }

    // The change in cost per unit of each column, once the basic columns have been replaced by
    // their rows. It is worked out anew from the original cost on every round, so no cost row has
    // to be kept in step with the pivots.
    std::vector<double> reducedCosts(const std::vector<double>& cost) const {
        std::vector<double> reduced = cost;
        for (std::size_t r = 0; r < rows_.size(); ++r) {
            double c = cost[basis_[r]];
            if (c != 0.0) {
                for (std::size_t j = 0; j < columns(); ++j) {
                    reduced[j] -= c * rows_[r][j];
                }
            }
        }
        return reduced;
    }

    // Makes `column` basic in `row`: scales the row until its entry is 1, then clears the column
    // from the other rows. The entry must not be zero, and the caller chooses it so that the right
    // sides stay non-negative.
    void pivot(std::size_t row, std::size_t column) {
        double a = rows_[row][column];
        for (double& entry : rows_[row]) {
            entry /= a;
        }
        rhs_[row] /= a;
        for (std::size_t r = 0; r < rows_.size(); ++r) {
            double factor = rows_[r][column];
            if (r == row || factor == 0.0) {
                continue;
            }
            for (std::size_t j = 0; j < columns(); ++j) {
                rows_[r][j] -= factor * rows_[row][j];
            }
            rhs_[r] -= factor * rhs_[row];
        }
        basis_[row] = static_cast<int>(column);
    }

    std::vector<std::vector<double>> rows_;
    std::vector<double> rhs_;
    std::vector<int> basis_;
    // False for columns that may no longer enter the basis. Nothing sets an entry back to true,
    // which is how the optima of earlier objectives are kept.
    std::vector<bool> allowed_;
};

} // namespace

double DenseConstraint::value(const std::vector<double>& x) const {
    double sum = constant;
    for (std::size_t i = 0; i < coefficients.size(); ++i) {
        sum += coefficients[i] * x[i];
    }
    return sum;
}

// For `2x - 10 ≤ 0`, x = 7 gives the value 4 and a violation of 4, while x = 3 gives -4 and a
// violation of 0.
double DenseConstraint::violation(const std::vector<double>& x) const {
    double v = value(x);
    switch (relation) {
    case Relation::equal:
        return std::abs(v);
    case Relation::lessThanOrEqual:
        return std::max(0.0, v);
    case Relation::greaterThanOrEqual:
        return std::max(0.0, -v);
    }
    return 0.0;
}

std::vector<std::pair<double, double>>
violationsPerPriority(const std::vector<DenseConstraint>& constraints,
                      const std::vector<double>& x) {
    // Constraints of equal priority share a level, and a level whose constraints all hold still
    // gets an entry of 0. For priorities above 0 this yields the same levels in the same order as
    // solveReference.
    std::map<double, double, std::greater<>> levels;
    for (const auto& constraint : constraints) {
        if (!constraint.isRequired()) {
            levels[constraint.priority] += constraint.violation(x);
        }
    }
    return {levels.begin(), levels.end()};
}

std::optional<ReferenceSolution> solveReference(const std::vector<DenseConstraint>& constraints,
                                                std::size_t variableCount) {
    // Columns: x_i = plus_i - minus_i, then per constraint a slack (inequalities) and errors
    // (optional ones), then one artificial per row.
    struct Column {
        double priority = 0.0; // of an error column, else 0
    };
    // The tableau's columns cannot be negative, so a variable needs two: x = -3 is plus 0 and
    // minus 3.
    std::vector<Column> columns(2 * variableCount);
    // Kept sparse until all constraints are read, because the number of columns grows with each of
    // them.
    std::vector<std::vector<std::pair<std::size_t, double>>> rowTerms;
    std::vector<double> rhs;
    for (const auto& constraint : constraints) {
        std::vector<std::pair<std::size_t, double>> terms;
        for (std::size_t i = 0; i < variableCount; ++i) {
            if (constraint.coefficients[i] != 0.0) {
                terms.emplace_back(2 * i, constraint.coefficients[i]);
                terms.emplace_back(2 * i + 1, -constraint.coefficients[i]);
            }
        }
        auto add = [&](double coefficient, double priority) {
            terms.emplace_back(columns.size(), coefficient);
            columns.push_back(Column{priority});
        };
        // expression ≤ 0: expression + slack - error = 0; ≥ mirrors it; = has two errors.
        double sign = constraint.relation == Relation::lessThanOrEqual ? 1.0 : -1.0;
        if (constraint.relation != Relation::equal) {
            add(sign, 0.0);
        }
        if (!constraint.isRequired()) {
            add(-sign, constraint.priority);
            if (constraint.relation == Relation::equal) {
                add(sign, constraint.priority);
            }
        }
        rowTerms.push_back(std::move(terms));
        // The constant moves to the right side. An optional `x - 10 ≤ 0` becomes `plus - minus +
        // slack - error = 10`; at x = 13 the slack is 0 and the error 3.
        rhs.push_back(-constraint.constant);
    }
    const std::size_t realColumns = columns.size();
    const std::size_t rowCount = rowTerms.size();
    std::vector<std::vector<double>> rows(rowCount,
                                          std::vector<double>(realColumns + rowCount, 0.0));
    std::vector<int> basis(rowCount);
    for (std::size_t r = 0; r < rowCount; ++r) {
        // A row with a negative right side is negated, so that its artificial column can start
        // basic at a value that is not negative.
        double sign = rhs[r] < 0.0 ? -1.0 : 1.0;
        for (const auto& [column, coefficient] : rowTerms[r]) {
            rows[r][column] += sign * coefficient;
        }
        rhs[r] *= sign;
        rows[r][realColumns + r] = 1.0;
        basis[r] = static_cast<int>(realColumns + r);
    }
    DenseSimplex simplex(std::move(rows), std::move(rhs), std::move(basis));

    auto isArtificial = [&](std::size_t column) { return column >= realColumns; };
    std::vector<double> cost(simplex.columns(), 0.0);
    for (std::size_t j = realColumns; j < cost.size(); ++j) {
        cost[j] = 1.0;
    }
    // The artificial columns can all reach zero only if the rows can be met without them. Optional
    // rows can be met through their errors, so a remainder comes from required constraints that
    // conflict.
    if (simplex.minimise(cost) > 1e-7) {
        return std::nullopt;
    }
    simplex.driveOut(isArtificial);
    // Columns just driven out were basic when minimise ended, so it did not forbid them. If one
    // entered again, its row would no longer have to hold.
    for (std::size_t j = realColumns; j < simplex.columns(); ++j) {
        simplex.forbid(j);
    }

    std::map<double, std::vector<std::size_t>, std::greater<>> errorsByPriority;
    for (std::size_t j = 0; j < realColumns; ++j) {
        if (columns[j].priority > 0.0) {
            errorsByPriority[columns[j].priority].push_back(j);
        }
    }
    ReferenceSolution solution;
    for (const auto& [priority, errors] : errorsByPriority) {
        std::fill(cost.begin(), cost.end(), 0.0);
        for (std::size_t j : errors) {
            cost[j] = 1.0;
        }
        // Starts from the basis the level above left, within the columns it still allows.
        solution.violations.emplace_back(priority, simplex.minimise(cost));
    }
    for (std::size_t i = 0; i < variableCount; ++i) {
        solution.values.push_back(simplex.value(2 * i) - simplex.value(2 * i + 1));
    }
    return solution;
}

} // namespace sys::ui::layout::testing
