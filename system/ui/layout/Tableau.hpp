// The simplex tableau of the layout solver: basic symbols with their rows, the columns that
// find the rows mentioning a symbol, and the objective. It knows symbols, not constraints.
#pragma once

#include "system/ui/layout/Row.hpp"
#include "system/ui/layout/SymbolicWeight.hpp"

#include <cstdint>
#include <optional>
#include <unordered_set>
#include <vector>

namespace sys::ui::layout::detail {

/// External symbols stand for variables and are unrestricted; slack and error symbols are
/// non-negative; dummy symbols are pinned at zero and never enter the basis.
enum class SymbolKind : std::uint8_t { external, slack, error, dummy };

class Tableau {
public:
    Symbol newSymbol(SymbolKind kind);
    /// Forgets a symbol that no row, column or objective coefficient mentions any more.
    void releaseSymbol(Symbol symbol);
    SymbolKind kind(Symbol symbol) const { return kinds_[symbol]; }
    bool isBasic(Symbol symbol) const { return basic_[symbol]; }
    /// The symbol's value in the current solution: its row's constant when basic, else 0.
    double value(Symbol symbol) const { return basic_[symbol] ? rows_[symbol].constant : 0.0; }

    /// Adds `coefficient·symbol` to a row that is not in the tableau, replacing a basic
    /// symbol by its row.
    void addTo(Row& row, Symbol symbol, double coefficient) const;

    /// Adds `weight·symbol` at `priority` to the objective that is minimised.
    void addToObjective(Symbol symbol, double priority, double weight);

    /// Makes `subject` basic through `row` (read as `0 = row`, mentioning `subject`).
    void addRow(Symbol subject, Row row);
    /// Adds `0 = row`, whose constant is not negative, through an artificial variable driven
    /// to zero. When that fails no solution satisfies the row with the tableau: the row is
    /// left out and `blocking` gets the symbols whose constraints keep it from zero.
    bool addArtificialRow(const Row& row, std::vector<Symbol>& blocking);

    /// Removes a symbol from every row: pivots it into the basis and drops its row.
    void eliminate(Symbol symbol);

    /// Moves the constant of the constraint whose row held `-marker + other` by `delta`
    /// in place; `dualOptimize()` then restores feasibility.
    void shiftConstant(Symbol marker, Symbol other, double delta);

    /// Primal simplex on the objective (Bland's rule), after rows were added or removed.
    void optimize();
    /// Dual simplex over the rows made infeasible by `shiftConstant` (Bland's rule).
    void dualOptimize();

private:
    bool isRestricted(Symbol symbol) const { return kinds_[symbol] != SymbolKind::external; }
    void markCandidate(Symbol symbol);
    void install(Symbol basic, Row row);
    Row uninstall(Symbol basic);
    void substitute(Symbol symbol, const Row& row);
    void pivot(Symbol leaving, Symbol entering);
    void optimize(Row* artificial);
    Symbol enteringSymbol(const Row* artificial);
    Symbol leavingRow(Symbol entering) const;
    Symbol eliminationRow(Symbol symbol) const;
    std::size_t pivotLimit() const;

    std::vector<SymbolKind> kinds_;
    std::vector<char> basic_;
    std::vector<Row> rows_; // by basic symbol
    std::vector<std::unordered_set<Symbol>>
        columns_;                           // by symbol: the basic symbols whose rows mention it
    std::vector<SymbolicWeight> objective_; // by non-basic symbol
    std::vector<Symbol> freeSymbols_;
    std::size_t basicCount_ = 0;

    // Symbols whose objective coefficient changed since it was last seen non-negative: every
    // negative coefficient is among them, so the primal simplex does not scan the objective.
    std::vector<Symbol> candidates_;
    std::vector<char> isCandidate_;
    // Restricted basic symbols whose constant may have gone negative.
    std::vector<Symbol> infeasible_;
    // The row of the artificial objective while `addArtificialRow` runs.
    Row* artificial_ = nullptr;
};

} // namespace sys::ui::layout::detail
