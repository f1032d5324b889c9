#include "system/ui/layout/Tableau.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <utility>

namespace sys::ui::layout::detail {
namespace {

// Relative to the largest coefficient of the artificial objective, the size below which one of
// its coefficients is taken for rounding (`enteringSymbol`).
constexpr double artificialTolerance = 1e-6;
// The size below which a row's coefficient is taken for rounding when a pivot is chosen on it:
// in a dense system a coefficient that cancelled to zero comes out near 10⁻⁸, and a pivot on
// it multiplies the row, and every row it is substituted into, by its inverse.
constexpr double pivotTolerance = 1e-7;

} // namespace

Symbol Tableau::newSymbol(SymbolKind kind) {
    if (!freeSymbols_.empty()) {
        Symbol symbol = freeSymbols_.back();
        freeSymbols_.pop_back();
        symbols_[symbol].kind = kind;
        externals_ += kind == SymbolKind::external;
        usersUnknown_.clear(symbol);
        touch(symbol);
        return symbol;
    }
    auto symbol = static_cast<Symbol>(symbols_.size());
    symbols_.emplace_back().kind = kind;
    basic_.makeRoomFor(symbol);
    usersUnknown_.makeRoomFor(symbol);
    externals_ += kind == SymbolKind::external;
    touch(symbol);
    return symbol;
}

void Tableau::releaseSymbol(Symbol symbol) {
    externals_ -= symbols_[symbol].kind == SymbolKind::external;
    clearObjective(symbol);
    symbols_[symbol].columns.clear();
    symbols_[symbol].definitionUsers.clear();
    freeSymbols_.push_back(symbol);
}

const SymbolicWeight& Tableau::objectiveOf(Symbol symbol) const {
    static const SymbolicWeight zero;
    const SymbolState& state = symbols_[symbol];
    return isBasic(symbol) || state.slot == noSlot ? zero : objective_[state.slot];
}

SymbolicWeight& Tableau::objectiveFor(Symbol symbol) {
    SymbolState& state = symbols_[symbol];
    if (state.slot == noSlot) {
        state.slot = objective_.acquire();
    }
    return objective_[state.slot];
}

void Tableau::clearObjective(Symbol symbol) {
    SymbolState& state = symbols_[symbol];
    if (!isBasic(symbol) && state.slot != noSlot) {
        objective_.release(state.slot);
        state.slot = noSlot;
    }
}

void Tableau::setRow(Symbol symbol, Row row) {
    // The symbol's objective coefficient went to its row's symbols already.
    clearObjective(symbol);
    SymbolState& state = symbols_[symbol];
    state.slot = rows_.acquire();
    rows_[state.slot].row = std::move(row);
    basic_.set(symbol);
}

Row Tableau::takeRow(Symbol basic) {
    SymbolState& state = symbols_[basic];
    Row row = std::move(rows_[state.slot].row);
    rows_.release(state.slot);
    state.slot = noSlot;
    basic_.clear(basic);
    return row;
}

double Tableau::value(Symbol symbol) const {
    if (!isBasic(symbol)) {
        return 0.0;
    }
    if (isRestricted(symbol)) {
        return rowOf(symbol).constant;
    }
    // Evaluates definitions depth first without recursion: a chain of views is as deep as it
    // is long. A definition is evaluated once its basic variables are.
    const std::uint32_t epoch = epoch_;
    std::vector<Symbol>& pending = pending_;
    pending.assign(1, symbol);
    while (!pending.empty()) {
        const Symbol top = pending.back();
        BasicRow& definition = rows_[symbols_[top].slot];
        if (definition.valueEpoch == epoch) {
            pending.pop_back();
            continue;
        }
        bool ready = true;
        double sum = definition.row.constant;
        for (const auto& entry : definition.row.entries) {
            // Most entries of a definition name a constraint's marker, never basic: the bits
            // say so without a read of its record.
            if (!isBasic(entry.symbol)) {
                continue;
            }
            const SymbolState& used = symbols_[entry.symbol];
            const BasicRow& usedRow = rows_[used.slot];
            if (used.kind != SymbolKind::external) {
                sum += entry.coefficient * usedRow.row.constant;
            } else if (usedRow.valueEpoch == epoch) {
                sum += entry.coefficient * usedRow.value;
            } else {
                ready = false;
                pending.push_back(entry.symbol);
            }
        }
        if (ready) {
            for (const auto& entry : definition.row.entries) {
                // `top` is known: not every user of the symbols it names is unknown now.
                usersUnknown_.clear(entry.symbol);
            }
            definition.value = sum;
            definition.valueEpoch = epoch;
            pending.pop_back();
        }
    }
    return rows_[symbols_[symbol].slot].value;
}

void Tableau::addToObjective(Symbol symbol, double priority, double weight) {
    if (isBasic(symbol)) {
        for (const auto& entry : rowOf(symbol).entries) {
            objectiveFor(entry.symbol).add(priority, weight * entry.coefficient);
            markCandidate(entry.symbol);
        }
    } else {
        objectiveFor(symbol).add(priority, weight);
        markCandidate(symbol);
    }
}

bool Tableau::add(Row row, Symbol marker, Symbol other, std::vector<Symbol>& blocking) {
    // A variable no definition mentions yet takes the row as its definition, as it stands.
    for (const auto& entry : row.entries) {
        Symbol symbol = entry.symbol;
        if (symbols_[symbol].kind == SymbolKind::external && !isBasic(symbol) &&
            symbols_[symbol].definitionUsers.empty()) {
            row.solveFor(symbol);
            define(symbol, std::move(row));
            return true;
        }
    }
    Row expanded = expand(row);
    // Otherwise a variable left in the expanded row takes it: the row mentions no basic
    // symbol, so no definition can come to depend on itself.
    for (const auto& entry : expanded.entries) {
        if (symbols_[entry.symbol].kind == SymbolKind::external) {
            Symbol symbol = entry.symbol;
            expanded.solveFor(symbol);
            define(symbol, std::move(expanded));
            return true;
        }
    }
    if (expanded.constant < 0.0) {
        expanded.scale(-1.0);
    }
    Symbol subject = chooseSubject(expanded, marker, other);
    bool onlyDummies =
        std::all_of(expanded.entries.begin(), expanded.entries.end(), [&](const Entry& entry) {
            return symbols_[entry.symbol].kind == SymbolKind::dummy;
        });
    if (subject == noSymbol && onlyDummies) {
        // Required equalities alone decide this row: it is redundant when it holds already.
        if (!nearZero(expanded.constant) && !nearZero(expanded.constant, magnitudeAt(row))) {
            for (const auto& entry : expanded.entries) {
                blocking.push_back(entry.symbol);
            }
            return false;
        }
        subject = marker;
    }
    if (subject == noSymbol) {
        return addArtificialRow(expanded, row, blocking);
    }
    expanded.solveFor(subject);
    install(subject, std::move(expanded));
    return true;
}

Row Tableau::expand(const Row& row) {
    // Replaces every basic symbol by its row until only non-basic symbols are left. The
    // variables reachable through definitions are visited once each, in an order where a
    // variable comes before those its definition mentions, so that each is replaced once.
    // A symbol is in one of the lists below when its `visited` position there names it.
    auto listed = [&](const std::vector<Symbol>& list, Symbol symbol) {
        const std::uint32_t at = symbols_[symbol].visited;
        return at < list.size() && list[at] == symbol;
    };
    auto list = [&](std::vector<Symbol>& list, Symbol symbol) {
        symbols_[symbol].visited = static_cast<std::uint32_t>(list.size());
        list.push_back(symbol);
    };
    // The bit first: most symbols a definition names are markers, never basic, whose records
    // the walk need not read.
    auto isBasicVariable = [&](Symbol symbol) {
        return isBasic(symbol) && symbols_[symbol].kind == SymbolKind::external;
    };
    reached_.clear();
    order_.clear(); // post-order: a variable after those it mentions
    for (const auto& start : row.entries) {
        if (!isBasicVariable(start.symbol) || listed(reached_, start.symbol)) {
            continue;
        }
        list(reached_, start.symbol);
        path_.emplace_back(start.symbol, 0);
        while (!path_.empty()) {
            auto& [symbol, next] = path_.back();
            const auto& entries = rowOf(symbol).entries;
            if (next == entries.size()) {
                order_.push_back(symbol);
                path_.pop_back();
                continue;
            }
            Symbol used = entries[next++].symbol;
            if (isBasicVariable(used) && !listed(reached_, used)) {
                list(reached_, used);
                path_.emplace_back(used, 0);
            }
        }
    }

    met_.clear();
    sums_.clear();
    auto accumulate = [&](Symbol symbol, double coefficient) {
        if (!listed(met_, symbol)) {
            list(met_, symbol);
            sums_.push_back(0.0);
        }
        sums_[symbols_[symbol].visited] += coefficient;
    };
    Row result;
    result.constant = row.constant;
    for (const auto& entry : row.entries) {
        accumulate(entry.symbol, entry.coefficient);
    }
    auto replace = [&](Symbol basic) {
        if (!listed(met_, basic)) {
            return;
        }
        double& sum = sums_[symbols_[basic].visited];
        const double coefficient = sum;
        sum = 0.0;
        if (coefficient == 0.0) {
            return;
        }
        const Row& replacement = rowOf(basic);
        result.constant += coefficient * replacement.constant;
        for (const auto& entry : replacement.entries) {
            accumulate(entry.symbol, coefficient * entry.coefficient);
        }
    };
    // Last first. The rows of a long chain lie far apart in memory: each step asks the
    // processor for the records and rows of the variables it reaches some steps later.
    for (std::size_t at = order_.size(); at-- > 0;) {
        prefetchAhead(at, [&](std::size_t k) { return order_[at - k]; });
        replace(order_[at]);
    }
    // Restricted rows mention non-basic symbols only, so one pass replaces them.
    for (std::size_t i = 0, count = met_.size(); i < count; ++i) {
        if (isBasic(met_[i]) && isRestricted(met_[i])) {
            replace(met_[i]);
        }
    }
    auto kept = [&](std::size_t i) { return !isBasic(met_[i]) && !nearZero(sums_[i]); };
    std::size_t count = 0;
    for (std::size_t i = 0; i < met_.size(); ++i) {
        count += kept(i);
    }
    result.entries.reserve(count); // the row is kept as it is: no room to spare
    for (std::size_t i = 0; i < met_.size(); ++i) {
        if (kept(i)) {
            result.entries.push_back(Entry{met_[i], sums_[i]});
        }
    }
    std::sort(result.entries.begin(), result.entries.end(),
              [](const Entry& a, const Entry& b) { return a.symbol < b.symbol; });
    return result;
}

Symbol Tableau::chooseSubject(const Row& row, Symbol marker, Symbol other) const {
    // The row's constant is not negative. A restricted subject with a negative coefficient
    // keeps the solution feasible; with a zero constant any sign does, and a symbol the
    // objective does not mention leaves the objective optimal. The constraint's own symbols
    // come first: nothing else mentions them yet.
    std::array<Symbol, 2> preferredSymbols{};
    std::size_t preferredCount = 0;
    for (Symbol symbol : {marker, other}) {
        if (symbol != noSymbol && canEnter(symbol) && row.coefficientFor(symbol) != 0.0) {
            preferredSymbols[preferredCount++] = symbol;
        }
    }
    const std::span<const Symbol> preferred(preferredSymbols.data(), preferredCount);
    if (nearZero(row.constant)) {
        for (Symbol symbol : preferred) {
            if (objectiveOf(symbol).isZero()) {
                return symbol;
            }
        }
        for (const auto& entry : row.entries) {
            if (canEnter(entry.symbol) && objectiveOf(entry.symbol).isZero()) {
                return entry.symbol;
            }
        }
    }
    for (Symbol symbol : preferred) {
        if (row.coefficientFor(symbol) < 0.0) {
            return symbol;
        }
    }
    return noSymbol;
}

bool Tableau::addArtificialRow(const Row& row, const Row& constraint,
                               std::vector<Symbol>& blocking) {
    Symbol artificial = newSymbol(SymbolKind::slack);
    Row objective = row; // the artificial variable's value, to be driven to zero
    install(artificial, row);
    optimize(&objective);
    // A non-basic artificial variable is zero, whatever rounding left in the objective's
    // constant; a basic one is zero when its constant is, to within the rounding of the
    // constraint's terms at the solution found.
    const bool satisfied = !isBasic(artificial) || nearZero(objective.constant) ||
                           nearZero(objective.constant, magnitudeAt(constraint));
    if (isBasic(artificial)) {
        Row remaining = uninstall(artificial);
        if (satisfied) {
            // The artificial variable sits at zero in the basis: swap it for the restricted
            // symbol of its row with the largest coefficient, never one of rounding's size. A
            // row of dummies alone adds nothing and is dropped.
            Symbol subject = noSymbol;
            double largest = pivotTolerance;
            for (const auto& entry : remaining.entries) {
                if (canEnter(entry.symbol) && std::abs(entry.coefficient) > largest) {
                    subject = entry.symbol;
                    largest = std::abs(entry.coefficient);
                }
            }
            if (subject != noSymbol) {
                remaining.solveFor(artificial, subject);
                install(subject, std::move(remaining));
            }
        }
    }
    // From here on the artificial variable is zero: drop it from every row.
    symbols_[artificial].columns.forEach([&](Symbol user) { rowOf(user).take(artificial); });
    if (!satisfied) {
        for (const auto& entry : objective.entries) {
            blocking.push_back(entry.symbol);
        }
    }
    releaseSymbol(artificial);
    return satisfied;
}

void Tableau::eliminate(Symbol symbol) {
    if (isBasic(symbol)) {
        Row row = isRestricted(symbol) ? uninstall(symbol) : undefine(symbol);
        substituteIntoDefinitions(symbol, row);
        return;
    }
    Symbol leaving = eliminationRow(symbol);
    if (leaving != noSymbol) {
        Row row = uninstall(leaving);
        row.solveFor(leaving, symbol);
        substitute(symbol, row);
        substituteIntoDefinitions(symbol, row);
    } else if (!symbols_[symbol].definitionUsers.empty()) {
        eliminateFromDefinitions(symbol);
    }
    clearObjective(symbol);
}

void Tableau::eliminateFromDefinitions(Symbol symbol) {
    // Only definitions mention the symbol. It enters through the definition of one of those
    // variables, which becomes free. That definition must hold the symbol once expanded into
    // non-basic symbols: a direct mention can cancel against one through another variable.
    // A lone user's definition reaches the symbol only directly, so its row serves as it is;
    // of several, the first whose expansion holds the symbol gives it, expanded, so that no
    // definition comes to mention itself.
    std::vector<Symbol> users;
    symbols_[symbol].definitionUsers.forEach([&](Symbol user) { users.push_back(user); });
    std::sort(users.begin(), users.end());
    if (users.size() == 1) {
        undefine(users.front());
        return;
    }
    for (Symbol user : users) {
        Row row = expand(rowOf(user));
        if (nearZero(row.coefficientFor(symbol))) {
            continue;
        }
        undefine(user);
        row.solveFor(user, symbol);
        substituteIntoDefinitions(symbol, row);
        return;
    }
    // No value depends on the symbol: its mentions cancel wherever it is reached.
    substituteIntoDefinitions(symbol, Row{});
}

bool Tableau::shiftConstant(Symbol marker, double markerCoefficient, Symbol other,
                            double otherCoefficient, double constantDelta) {
    // The constant moves by renaming a symbol of the constraint, one that is basic if there is
    // one: old = new + shift, where the symbol's coefficient times the shift is the change.
    Symbol renamed = marker;
    double shift = constantDelta / markerCoefficient;
    if (!isBasic(marker) && other != noSymbol && isBasic(other)) {
        renamed = other;
        shift = constantDelta / otherCoefficient;
    }
    bool pinnedHold = true;
    auto move = [&](Symbol basic, double amount) {
        const double moved = std::abs(rowOf(basic).constant) + std::abs(amount);
        rowOf(basic).constant += amount;
        shiftMagnitude_ = std::max(shiftMagnitude_, moved);
        touch(basic);
        if (isRestricted(basic) && rowOf(basic).constant < -epsilon) {
            infeasible_.push_back(basic);
        }
        // A basic dummy's row holds only dummies: nothing can bring it back to zero.
        if (symbols_[basic].kind == SymbolKind::dummy && !nearZero(rowOf(basic).constant, moved)) {
            pinnedHold = false;
        }
    };
    if (isBasic(renamed)) {
        move(renamed, -shift);
    } else {
        symbols_[renamed].columns.forEach(
            [&](Symbol user) { move(user, rowOf(user).coefficientFor(renamed) * shift); });
    }
    symbols_[renamed].definitionUsers.forEach(
        [&](Symbol user) { move(user, rowOf(user).coefficientFor(renamed) * shift); });
    return pinnedHold;
}

void Tableau::optimize() {
    optimize(nullptr);
}

bool Tableau::dualOptimize() {
    bool feasible = true;
    for (std::size_t pivots = 0; pivots < pivotLimit() && !infeasible_.empty(); ++pivots) {
        // Bland's rule: the smallest infeasible basic symbol leaves.
        std::size_t kept = 0;
        Symbol leaving = noSymbol;
        for (Symbol symbol : infeasible_) {
            if (isBasic(symbol) && isRestricted(symbol) && rowOf(symbol).constant < -epsilon) {
                infeasible_[kept++] = symbol;
                leaving = std::min(leaving, symbol);
            }
        }
        infeasible_.resize(kept);
        if (leaving == noSymbol) {
            break;
        }
        std::erase(infeasible_, leaving);
        // The entering symbol keeps every objective coefficient non-negative: the smallest
        // ratio of objective coefficient to row coefficient, ties to the smallest symbol.
        Symbol entering = noSymbol;
        double enteringCoefficient = 0.0;
        for (const auto& entry : rowOf(leaving).entries) {
            if (entry.coefficient <= 0.0 || !canEnter(entry.symbol)) {
                continue;
            }
            if (entering == noSymbol ||
                SymbolicWeight::compareRatios(objectiveOf(entry.symbol), entry.coefficient,
                                              objectiveOf(entering), enteringCoefficient) < 0) {
                entering = entry.symbol;
                enteringCoefficient = entry.coefficient;
            }
        }
        if (entering == noSymbol) {
            if (nearZero(rowOf(leaving).constant, shiftMagnitude_)) {
                // The shifts' rounding took the row below zero, where it is held: it is put
                // back at zero.
                rowOf(leaving).constant = 0.0;
                touch(leaving);
            } else {
                // Required constraints contradict each other: the row stays as it is.
                feasible = false;
            }
            continue;
        }
        pivot(leaving, entering);
    }
    feasible = feasible && std::none_of(infeasible_.begin(), infeasible_.end(), [&](Symbol s) {
                   return isBasic(s) && isRestricted(s) && rowOf(s).constant < -epsilon;
               });
    infeasible_.clear();
    shiftMagnitude_ = 0.0;
    return feasible;
}

void Tableau::define(Symbol variable, Row row) {
    for (const auto& entry : row.entries) {
        symbols_[entry.symbol].definitionUsers.insert(variable);
    }
    setRow(variable, std::move(row));
    touch(variable);
}

Row Tableau::undefine(Symbol variable) {
    Row row = takeRow(variable);
    touch(variable);
    for (const auto& entry : row.entries) {
        symbols_[entry.symbol].definitionUsers.erase(variable);
    }
    return row;
}

void Tableau::substituteIntoDefinitions(Symbol symbol, const Row& row) {
    symbols_[symbol].definitionUsers.takeInto(users_);
    for (Symbol user : users_) {
        Row& definition = rowOf(user);
        double coefficient = definition.take(symbol);
        touch(user);
        definition.addScaled(
            row, coefficient, [&](Symbol added) { symbols_[added].definitionUsers.insert(user); },
            [&](Symbol removed) { symbols_[removed].definitionUsers.erase(user); });
    }
}

void Tableau::markCandidate(Symbol symbol) {
    if (!symbols_[symbol].candidate) {
        symbols_[symbol].candidate = 1;
        candidates_.push_back(symbol);
    }
}

void Tableau::install(Symbol basic, Row row) {
    substitute(basic, row);
    for (const auto& entry : row.entries) {
        symbols_[entry.symbol].columns.insert(basic);
    }
    if (row.constant < -epsilon) {
        infeasible_.push_back(basic);
    }
    setRow(basic, std::move(row));
    touch(basic);
}

Row Tableau::uninstall(Symbol basic) {
    Row row = takeRow(basic);
    touch(basic);
    for (const auto& entry : row.entries) {
        symbols_[entry.symbol].columns.erase(basic);
    }
    return row;
}

void Tableau::substitute(Symbol symbol, const Row& row) {
    if (!symbols_[symbol].columns.empty()) {
        symbols_[symbol].columns.takeInto(users_);
        for (Symbol user : users_) {
            Row& target = rowOf(user);
            double coefficient = target.take(symbol);
            touch(user);
            target.addScaled(
                row, coefficient, [&](Symbol added) { symbols_[added].columns.insert(user); },
                [&](Symbol removed) { symbols_[removed].columns.erase(user); });
            if (target.constant < -epsilon) {
                infeasible_.push_back(user);
            }
        }
    }
    if (!objectiveOf(symbol).isZero()) {
        SymbolicWeight coefficient = std::move(objectiveFor(symbol));
        clearObjective(symbol);
        for (const auto& entry : row.entries) {
            objectiveFor(entry.symbol).addScaled(coefficient, entry.coefficient);
            markCandidate(entry.symbol);
        }
    }
    if (artificial_ != nullptr) {
        double coefficient = artificial_->take(symbol);
        if (coefficient != 0.0) {
            artificial_->addScaled(row, coefficient);
        }
    }
}

void Tableau::pivot(Symbol leaving, Symbol entering) {
    Row row = uninstall(leaving);
    row.solveFor(leaving, entering);
    install(entering, std::move(row));
}

void Tableau::optimize(Row* artificial) {
    artificial_ = artificial;
    for (std::size_t pivots = 0; pivots < pivotLimit(); ++pivots) {
        Symbol entering = enteringSymbol(artificial);
        if (entering == noSymbol) {
            break;
        }
        Symbol leaving = leavingRow(entering);
        if (leaving == noSymbol) {
            if (artificial != nullptr) {
                break;
            }
            // Nothing bounds the symbol, which a sum of non-negative errors cannot allow: its
            // negative coefficient is rounding. It waits among the non-candidates until its
            // coefficient changes.
            symbols_[entering].candidate = 0;
            std::erase(candidates_, entering);
            continue;
        }
        pivot(leaving, entering);
    }
    artificial_ = nullptr;
}

Symbol Tableau::enteringSymbol(const Row* artificial) {
    // Bland's rule: the smallest symbol whose objective coefficient is negative enters.
    if (artificial != nullptr) {
        // The artificial objective is a row rebuilt at every pivot of the search, and its
        // coefficients carry the rounding of all of them: in a dense system a coefficient that
        // is zero comes out near a ten-millionth of the row's largest. One that small entering
        // would move the artificial variable to zero through rounding alone, and take a
        // constraint that contradicts the others, so a coefficient counts as negative only
        // past a millionth of the largest.
        double largest = 1.0;
        for (const auto& entry : artificial->entries) {
            largest = std::max(largest, std::abs(entry.coefficient));
        }
        for (const auto& entry : artificial->entries) {
            if (entry.coefficient < -artificialTolerance * largest && canEnter(entry.symbol)) {
                return entry.symbol;
            }
        }
        return noSymbol;
    }
    Symbol entering = noSymbol;
    std::size_t kept = 0;
    for (Symbol symbol : candidates_) {
        if (!isBasic(symbol) && canEnter(symbol) && objectiveOf(symbol).isNegative()) {
            candidates_[kept++] = symbol;
            entering = std::min(entering, symbol);
        } else {
            symbols_[symbol].candidate = 0;
        }
    }
    candidates_.resize(kept);
    return entering;
}

Symbol Tableau::leavingRow(Symbol entering) const {
    // The row that first reaches zero as `entering` grows; ties to the smallest symbol.
    Symbol leaving = noSymbol;
    double smallest = 0.0;
    symbols_[entering].columns.forEach([&](Symbol user) {
        double coefficient = rowOf(user).coefficientFor(entering);
        if (coefficient >= -pivotTolerance) {
            return;
        }
        double ratio = -rowOf(user).constant / coefficient;
        if (leaving == noSymbol || ratio < smallest - epsilon ||
            (ratio <= smallest + epsilon && user < leaving)) {
            leaving = user;
            smallest = ratio;
        }
    });
    return leaving;
}

Symbol Tableau::eliminationRow(Symbol symbol) const {
    // A row whose basic symbol is a dummy is a required equality that says again what others
    // say; it holds only dummies, which keeps it at zero. When the symbol is in such a row
    // (the marker of one of the equalities it repeats), that row gives the symbol: the other
    // rows then take dummies only, and the repeated equality keeps holding once the symbol's
    // row is dropped. Any other row would bring slack and error symbols into the dummy's row,
    // where nothing holds it at zero.
    Symbol pinned = noSymbol;
    symbols_[symbol].columns.forEach([&](Symbol user) {
        if (symbols_[user].kind == SymbolKind::dummy) {
            pinned = std::min(pinned, user);
        }
    });
    if (pinned != noSymbol) {
        return pinned;
    }
    // Else prefer the row that stays feasible when `symbol` grows into it, then the one that
    // does when it shrinks; ties to the smallest symbol.
    Symbol growing = noSymbol;
    Symbol shrinking = noSymbol;
    double growingRatio = 0.0;
    double shrinkingRatio = 0.0;
    symbols_[symbol].columns.forEach([&](Symbol user) {
        const Row& row = rowOf(user);
        double coefficient = row.coefficientFor(symbol);
        if (coefficient < 0.0) {
            double ratio = -row.constant / coefficient;
            if (growing == noSymbol || ratio < growingRatio ||
                (ratio == growingRatio && user < growing)) {
                growing = user;
                growingRatio = ratio;
            }
        } else {
            double ratio = row.constant / coefficient;
            if (shrinking == noSymbol || ratio < shrinkingRatio ||
                (ratio == shrinkingRatio && user < shrinking)) {
                shrinking = user;
                shrinkingRatio = ratio;
            }
        }
    });
    return growing != noSymbol ? growing : shrinking;
}

void Tableau::touch(Symbol symbol) {
    // Once most values may have changed, all of them are forgotten at once.
    if (allUnknown_) {
        forgetAllValues();
        return;
    }
    // The values of the variables whose definitions reach the symbol are no longer known. The
    // walk stops at a symbol already listed whose users are all unknown: `usersUnknown_` says
    // so from the walk that passed it until one of its users is evaluated again.
    std::vector<Symbol>& stack = invalidating_;
    stack.assign(1, symbol);
    while (!stack.empty()) {
        Symbol current = stack.back();
        stack.pop_back();
        const bool known = isKnown(current);
        if (symbols_[current].touched && !known && usersUnknown_[current]) {
            continue;
        }
        if (isBasic(current)) {
            rows_[symbols_[current].slot].valueEpoch = 0;
        }
        if (!symbols_[current].touched) {
            symbols_[current].touched = 1;
            touched_.push_back(current);
            if (symbols_[current].kind == SymbolKind::external &&
                ++listedVariables_ > std::max<std::size_t>(16, externals_ / 8)) {
                allUnknown_ = true;
                forgetAllValues();
                return;
            }
        }
        symbols_[current].definitionUsers.forEach([&](Symbol user) {
            if (!symbols_[user].touched || isKnown(user) || !usersUnknown_[user]) {
                stack.push_back(user);
            }
        });
        usersUnknown_.set(current);
    }
}

void Tableau::forgetAllValues() {
    if (++epoch_ == 0) { // after 2^32 epochs: every stamp is cleared, none can match by chance
        rows_.forEachSlot([](BasicRow& basic) { basic.valueEpoch = 0; });
        epoch_ = 1;
    }
}

double Tableau::magnitudeAt(const Row& row) const {
    double sum = std::abs(row.constant);
    for (const auto& entry : row.entries) {
        sum += std::abs(entry.coefficient * value(entry.symbol));
    }
    return sum;
}

std::size_t Tableau::pivotLimit() const {
    // Bland's rule ends every run; the limit only guards against rounding going round in
    // circles, far above what any run takes.
    return 10'000 + 50 * symbols_.size();
}

} // namespace sys::ui::layout::detail
