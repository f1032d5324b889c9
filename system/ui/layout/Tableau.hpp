// The simplex tableau of the layout solver. It knows symbols, not constraints.
//
// Restricted rows (a slack, error or dummy symbol is basic) are kept in solved form over
// non-basic restricted symbols, as the simplex method needs them; only they and the objective
// take part in pivoting. Variables (external symbols) are unrestricted and never limit a
// pivot, so their rows are kept as definitions that may mention other basic symbols: a
// variable's row reads like the constraint that defined it ("left1 = left0 + width0 + 8"),
// and a value is found by evaluating definitions. A chain of n views then keeps rows of a few
// entries instead of rows as long as the chain, and pivots never touch the definitions.
// Definitions never form a cycle: a row mentioning basic variables only defines a variable
// that no definition mentions yet; anything else is first expanded into non-basic symbols.
#pragma once

#include "system/ui/layout/Row.hpp"
#include "system/ui/layout/SymbolSet.hpp"
#include "system/ui/layout/SymbolicWeight.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace sys::ui::layout::detail {

/// External symbols stand for variables and are unrestricted; slack and error symbols are
/// non-negative; dummy symbols are pinned at zero and never enter the basis.
enum class SymbolKind : std::uint8_t { external, slack, error, dummy };

class Tableau {
public:
    Symbol newSymbol(SymbolKind kind);
    /// Forgets a symbol that no row, definition or objective coefficient mentions any more.
    void releaseSymbol(Symbol symbol);
    SymbolKind kind(Symbol symbol) const { return symbols_[symbol].kind; }
    /// The symbol's value in the current solution: 0 when not basic.
    double value(Symbol symbol) const;

    /// Adds `weight·symbol` at `priority` to the objective that is minimised.
    void addToObjective(Symbol symbol, double priority, double weight);

    /// Adds the constraint `0 = row`, written over variables and the constraint's own new
    /// `marker` and `other` symbols. False when no solution satisfies it together with the
    /// tableau: the row is left out and `blocking` gets the symbols whose constraints keep it
    /// from holding.
    bool add(Row row, Symbol marker, Symbol other, std::vector<Symbol>& blocking);

    /// Removes a symbol from every row and definition: pivots it into the basis and drops its
    /// row.
    void eliminate(Symbol symbol);

    /// Moves the constant of the constraint whose row held `markerCoefficient·marker` (and
    /// `otherCoefficient·other`) by `constantDelta` in place; `dualOptimize()` then restores
    /// feasibility. False when a required equality that only dummies express came to
    /// contradict it: nothing can restore that, and the caller shifts back.
    bool shiftConstant(Symbol marker, double markerCoefficient, Symbol other,
                       double otherCoefficient, double constantDelta);

    /// Primal simplex on the objective (Bland's rule), after rows were added or removed.
    void optimize();
    /// Dual simplex over the rows made infeasible by `shiftConstant` (Bland's rule). False
    /// when a row stays infeasible: required constraints contradict each other.
    bool dualOptimize();

    /// The external symbols whose value may have changed since the last call: those whose
    /// definition changed or mentions, directly or through other definitions, a symbol whose
    /// row, value or basis changed. Nothing when more than an eighth of them may have: then
    /// one pass over all of them in order is cheaper than listing them.
    std::optional<std::vector<Symbol>> takeChangedVariables();

private:
    bool isRestricted(Symbol symbol) const { return symbols_[symbol].kind != SymbolKind::external; }
    bool canEnter(Symbol symbol) const {
        const SymbolKind kind = symbols_[symbol].kind;
        return kind == SymbolKind::slack || kind == SymbolKind::error;
    }
    Row expand(const Row& row);
    Symbol chooseSubject(const Row& row, Symbol marker, Symbol other) const;
    bool addArtificialRow(const Row& row, std::vector<Symbol>& blocking);
    void eliminateFromDefinitions(Symbol symbol);
    void define(Symbol variable, Row row);
    Row undefine(Symbol variable);
    void substituteIntoDefinitions(Symbol symbol, const Row& row);
    void markCandidate(Symbol symbol);
    void touch(Symbol symbol);
    void forgetAllValues();
    void install(Symbol basic, Row row);
    Row uninstall(Symbol basic);
    void substitute(Symbol symbol, const Row& row);
    void pivot(Symbol leaving, Symbol entering);
    void optimize(Row* artificial);
    Symbol enteringSymbol(const Row* artificial);
    Symbol leavingRow(Symbol entering) const;
    Symbol eliminationRow(Symbol symbol) const;
    std::size_t pivotLimit() const;

    // What is kept of each symbol by number, side by side, so that a visit of a symbol reads
    // one place. The values of variables found since nothing they depend on changed are known
    // while their epoch is the current one; a new epoch forgets them all. `scratch` and
    // `visited` are room for expanding rows.
    struct SymbolState {
        SymbolKind kind = SymbolKind::external;
        bool basic = false;
        bool candidate = false;    // listed in `candidates_`
        bool touched = false;      // listed in `touched_`
        bool usersUnknown = false; // every variable defined with the symbol is unknown
        std::uint32_t valueEpoch = 0;
        std::uint32_t visited = 0;
        double value = 0.0;
        double scratch = 0.0;
    };
    static_assert(sizeof(SymbolState) == 32);
    mutable std::vector<SymbolState> symbols_;
    std::vector<Row> rows_; // by basic symbol: restricted rows and variable definitions
    // By symbol: the restricted basic symbols whose rows mention it.
    std::vector<SymbolSet> columns_;
    // By symbol: the variables whose definitions mention it.
    std::vector<SymbolSet> definitionUsers_;
    std::vector<SymbolicWeight> objective_; // by non-basic restricted symbol
    std::vector<Symbol> freeSymbols_;

    // Symbols whose objective coefficient changed since it was last seen non-negative: every
    // negative coefficient is among them, so the primal simplex does not scan the objective.
    std::vector<Symbol> candidates_;
    // Restricted basic symbols whose constant may have gone negative.
    std::vector<Symbol> infeasible_;
    // The row of the artificial objective while `addArtificialRow` runs.
    Row* artificial_ = nullptr;

    std::uint32_t epoch_ = 1;
    mutable std::vector<Symbol> pending_;
    // Symbols whose row, value or definition changed since `takeChangedVariables`, and the
    // variables whose definitions reach them.
    std::vector<Symbol> touched_;
    std::vector<Symbol> invalidating_;
    std::size_t externals_ = 0;
    std::size_t listedVariables_ = 0;
    bool allUnknown_ = false; // more changed than listing pays for: every value is forgotten
    std::uint32_t visitMark_ = 0;
};

} // namespace sys::ui::layout::detail
