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

#include "system/ui/layout/ChunkedVector.hpp"
#include "system/ui/layout/Row.hpp"
#include "system/ui/layout/SlotPool.hpp"
#include "system/ui/layout/SymbolBits.hpp"
#include "system/ui/layout/SymbolSet.hpp"
#include "system/ui/layout/SymbolicWeight.hpp"

#include <cstdint>
#include <utility>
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

    /// How far ahead of a walk of symbols `prefetchAhead` asks for their records, and for the
    /// rows of basic ones: a walk of a long chain reaches records that lie far apart in memory,
    /// and each wait for one would stop it.
    static constexpr std::size_t nearAhead = 8;
    static constexpr std::size_t farAhead = 2 * nearAhead;
    /// At a step of a walk of symbols with `remaining` steps after it, asks the processor for
    /// the record of the symbol `farAhead` steps on, and for the row and entries of the one
    /// `nearAhead` steps on (if basic), whose record has arrived by then. `symbolAfter(k)`
    /// names the symbol k steps on, or `noSymbol` for a step without one.
    template <class SymbolAfter>
    void prefetchAhead(std::size_t remaining, const SymbolAfter& symbolAfter) const {
        if (farAhead <= remaining) {
            if (const Symbol far = symbolAfter(farAhead); far != noSymbol) {
                __builtin_prefetch(&symbols_[far]);
            }
        }
        if (nearAhead <= remaining) {
            if (const Symbol near = symbolAfter(nearAhead); near != noSymbol && isBasic(near)) {
                const BasicRow& row = rows_[symbols_[near].slot];
                __builtin_prefetch(&row);
                __builtin_prefetch(row.row.entries.data());
            }
        }
    }

    /// Calls `visit` with each external symbol whose value may have changed since the last
    /// call: those whose definition changed or mentions, directly or through other
    /// definitions, a symbol whose row, value or basis changed. False, having visited none,
    /// when more than an eighth of them may have: then one pass over all of them in order is
    /// cheaper than listing them. The list is read once, each symbol's record while `visit`
    /// evaluates it; `ahead` is told of the symbol `visit` gets some steps later, to ask the
    /// processor for the caller's records of it.
    template <class Visit, class Ahead>
    bool takeChangedVariables(const Visit& visit, const Ahead& ahead) {
        const bool listed = !allUnknown_;
        for (std::size_t i = 0; i < touched_.size(); ++i) {
            const Symbol symbol = touched_[i];
            if (listed) {
                const std::size_t remaining = touched_.size() - 1 - i;
                prefetchAhead(remaining, [&](std::size_t k) { return touched_[i + k]; });
                if (nearAhead <= remaining) {
                    ahead(touched_[i + nearAhead]);
                }
            }
            symbols_[symbol].touched = 0;
            if (listed && symbols_[symbol].kind == SymbolKind::external) {
                visit(symbol);
            }
        }
        touched_.clear();
        listedVariables_ = 0;
        allUnknown_ = false;
        return listed;
    }

private:
    bool isBasic(Symbol symbol) const { return basic_[symbol]; }
    bool isRestricted(Symbol symbol) const { return symbols_[symbol].kind != SymbolKind::external; }
    bool canEnter(Symbol symbol) const {
        const SymbolKind kind = symbols_[symbol].kind;
        return kind == SymbolKind::slack || kind == SymbolKind::error;
    }
    // The row of a basic symbol.
    Row& rowOf(Symbol basic) { return rows_[symbols_[basic].slot].row; }
    const Row& rowOf(Symbol basic) const { return rows_[symbols_[basic].slot].row; }
    // Whether the value of a variable is known from an evaluation since nothing it depends on
    // changed.
    bool isKnown(Symbol symbol) const {
        return isBasic(symbol) && rows_[symbols_[symbol].slot].valueEpoch == epoch_;
    }
    const SymbolicWeight& objectiveOf(Symbol symbol) const;
    SymbolicWeight& objectiveFor(Symbol symbol);
    void clearObjective(Symbol symbol);
    void setRow(Symbol symbol, Row row);
    Row takeRow(Symbol basic);
    Row expand(const Row& row);
    Symbol chooseSubject(const Row& row, Symbol marker, Symbol other) const;
    bool addArtificialRow(const Row& row, const Row& constraint, std::vector<Symbol>& blocking);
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
    // The size of the numbers whose sum is the value of a constraint's row at the current
    // solution, |constant| + Σ |coefficient·value|: the rounding of that value grows with it.
    // Asked only where the absolute test fails, at a conflict or a redundant row.
    double magnitudeAt(const Row& row) const;

    // What is kept of each symbol by number, side by side, so that a visit of a symbol reads
    // one place (two flags are kept apart, below): its two sets, its other flags and the slot
    // of its row (a basic symbol) or of its objective coefficient (a non-basic one, when the
    // coefficient is not zero: a basic symbol's share of the objective is spread over its
    // row's symbols). `visited` is room for expanding rows: the symbol's position in a list
    // being built, which holds it there only if that position of the list names it.
    struct SymbolState {
        SymbolSet columns;         // the restricted basic symbols whose rows mention it
        SymbolSet definitionUsers; // the variables whose definitions mention it
        std::uint32_t slot = noSlot;
        std::uint32_t visited = 0;
        SymbolKind kind : 2 = SymbolKind::external;
        bool candidate : 1 = false; // listed in `candidates_`
        bool touched : 1 = false;   // listed in `touched_`
    };
    static_assert(sizeof(SymbolState) == 28);
    // A basic symbol's row. The value of a variable found since nothing it depends on changed
    // is known while its epoch is the current one; a new epoch forgets them all.
    struct BasicRow {
        Row row;
        double value = 0.0;
        std::uint32_t valueEpoch = 0;
    };
    mutable ChunkedVector<SymbolState> symbols_;
    mutable SlotPool<BasicRow> rows_; // restricted rows and variable definitions
    // By symbol: whether it is basic, and whether every variable defined with it is unknown
    // (`touch` says so from the walk that passed it until one of its users is evaluated again).
    // Walks of definitions ask them of symbols whose records they need no more of.
    SymbolBits basic_;
    mutable SymbolBits usersUnknown_;
    SlotPool<SymbolicWeight> objective_;
    std::vector<Symbol> freeSymbols_;

    // Symbols whose objective coefficient changed since it was last seen non-negative: every
    // negative coefficient is among them, so the primal simplex does not scan the objective.
    std::vector<Symbol> candidates_;
    // Restricted basic symbols whose constant may have gone negative.
    std::vector<Symbol> infeasible_;
    // The row of the artificial objective while `addArtificialRow` runs.
    Row* artificial_ = nullptr;
    // The largest constant, before or added, that shifts moved since the last dual
    // optimisation: the rounding a row below zero may carry from them grows with it.
    double shiftMagnitude_ = 0.0;

    std::uint32_t epoch_ = 1;
    mutable std::vector<Symbol> pending_;
    // Symbols whose row, value or definition changed since `takeChangedVariables`, and the
    // variables whose definitions reach them.
    std::vector<Symbol> touched_;
    std::vector<Symbol> invalidating_;
    std::size_t externals_ = 0;
    std::size_t listedVariables_ = 0;
    bool allUnknown_ = false; // more changed than listing pays for: every value is forgotten

    // Room `expand` reuses: the variables reached and the order to replace them in, the walk
    // under way, and the symbols met with their summed coefficients.
    std::vector<Symbol> reached_;
    std::vector<Symbol> order_;
    std::vector<std::pair<Symbol, std::uint32_t>> path_;
    std::vector<Symbol> met_;
    std::vector<double> sums_;
    // The rows a substitution rewrites.
    std::vector<Symbol> users_;
};

} // namespace sys::ui::layout::detail
