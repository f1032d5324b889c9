#include "system/ui/layout/Tableau.hpp"

#include <algorithm>
#include <utility>

namespace sys::ui::layout::detail {

Symbol Tableau::newSymbol(SymbolKind kind) {
    if (!freeSymbols_.empty()) {
        Symbol symbol = freeSymbols_.back();
        freeSymbols_.pop_back();
        symbols_[symbol].kind = kind;
        externals_ += kind == SymbolKind::external;
        symbols_[symbol].usersUnknown = 0;
        touch(symbol);
        return symbol;
    }
    auto symbol = static_cast<Symbol>(symbols_.size());
    symbols_.push_back(SymbolState{.kind = kind});
    rows_.emplace_back();
    columns_.emplace_back();
    definitionUsers_.emplace_back();
    objective_.emplace_back();
    externals_ += kind == SymbolKind::external;
    touch(symbol);
    return symbol;
}

void Tableau::releaseSymbol(Symbol symbol) {
    externals_ -= symbols_[symbol].kind == SymbolKind::external;
    objective_[symbol].clear();
    columns_[symbol].clear();
    definitionUsers_[symbol].clear();
    freeSymbols_.push_back(symbol);
}

double Tableau::value(Symbol symbol) const {
    if (!symbols_[symbol].basic) {
        return 0.0;
    }
    if (isRestricted(symbol)) {
        return rows_[symbol].constant;
    }
    // Evaluates definitions depth first without recursion: a chain of views is as deep as it
    // is long. A definition is evaluated once its basic variables are.
    std::vector<Symbol>& pending = pending_;
    pending.assign(1, symbol);
    while (!pending.empty()) {
        Symbol top = pending.back();
        if (symbols_[top].valueEpoch == epoch_) {
            pending.pop_back();
            continue;
        }
        bool ready = true;
        double sum = rows_[top].constant;
        for (const auto& entry : rows_[top].entries) {
            Symbol used = entry.symbol;
            symbols_[used].usersUnknown = 0; // `top` is about to be known
            if (!symbols_[used].basic) {
                continue;
            }
            if (isRestricted(used)) {
                sum += entry.coefficient * rows_[used].constant;
            } else if (symbols_[used].valueEpoch == epoch_) {
                sum += entry.coefficient * symbols_[used].value;
            } else {
                ready = false;
                pending.push_back(used);
            }
        }
        if (ready) {
            symbols_[top].value = sum;
            symbols_[top].valueEpoch = epoch_;
            pending.pop_back();
        }
    }
    return symbols_[symbol].value;
}

void Tableau::addToObjective(Symbol symbol, double priority, double weight) {
    if (symbols_[symbol].basic) {
        for (const auto& entry : rows_[symbol].entries) {
            objective_[entry.symbol].add(priority, weight * entry.coefficient);
            markCandidate(entry.symbol);
        }
    } else {
        objective_[symbol].add(priority, weight);
        markCandidate(symbol);
    }
}

bool Tableau::add(Row row, Symbol marker, Symbol other, std::vector<Symbol>& blocking) {
    // A variable no definition mentions yet takes the row as its definition, as it stands.
    for (const auto& entry : row.entries) {
        Symbol symbol = entry.symbol;
        if (symbols_[symbol].kind == SymbolKind::external && !symbols_[symbol].basic &&
            definitionUsers_[symbol].empty()) {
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
        if (!nearZero(expanded.constant)) {
            for (const auto& entry : expanded.entries) {
                blocking.push_back(entry.symbol);
            }
            return false;
        }
        subject = marker;
    }
    if (subject == noSymbol) {
        return addArtificialRow(expanded, blocking);
    }
    expanded.solveFor(subject);
    install(subject, std::move(expanded));
    return true;
}

Row Tableau::expand(const Row& row) {
    // Replaces every basic symbol by its row until only non-basic symbols are left. The
    // variables reachable through definitions are visited once each, in an order where a
    // variable comes before those its definition mentions, so that each is replaced once.
    std::vector<Symbol> order; // post-order: a variable after those it mentions
    std::vector<std::pair<Symbol, std::size_t>> path;
    visitMark_ += 2;
    if (visitMark_ < 2) {
        // The marks wrapped around: none may match one left from before.
        for (SymbolState& state : symbols_) {
            state.visited = 0;
        }
        visitMark_ = 2;
    }
    const std::uint32_t mark = visitMark_;
    for (const auto& start : row.entries) {
        if (symbols_[start.symbol].kind != SymbolKind::external || !symbols_[start.symbol].basic ||
            symbols_[start.symbol].visited == mark) {
            continue;
        }
        symbols_[start.symbol].visited = mark;
        path.emplace_back(start.symbol, 0);
        while (!path.empty()) {
            auto& [symbol, next] = path.back();
            const auto& entries = rows_[symbol].entries;
            if (next == entries.size()) {
                order.push_back(symbol);
                path.pop_back();
                continue;
            }
            Symbol used = entries[next++].symbol;
            if (symbols_[used].kind == SymbolKind::external && symbols_[used].basic &&
                symbols_[used].visited != mark) {
                symbols_[used].visited = mark;
                path.emplace_back(used, 0);
            }
        }
    }

    std::vector<Symbol> touched;
    auto accumulate = [&](Symbol symbol, double coefficient) {
        if (symbols_[symbol].visited != mark + 1) {
            symbols_[symbol].visited = mark + 1;
            touched.push_back(symbol);
        }
        symbols_[symbol].scratch += coefficient;
    };
    Row result;
    result.constant = row.constant;
    for (const auto& entry : row.entries) {
        accumulate(entry.symbol, entry.coefficient);
    }
    auto replace = [&](Symbol basic) {
        double coefficient = symbols_[basic].scratch;
        symbols_[basic].scratch = 0.0;
        if (coefficient == 0.0) {
            return;
        }
        result.constant += coefficient * rows_[basic].constant;
        for (const auto& entry : rows_[basic].entries) {
            accumulate(entry.symbol, coefficient * entry.coefficient);
        }
    };
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        replace(*it);
    }
    // Restricted rows mention non-basic symbols only, so one pass replaces them.
    for (std::size_t i = 0, count = touched.size(); i < count; ++i) {
        if (symbols_[touched[i]].basic && isRestricted(touched[i])) {
            replace(touched[i]);
        }
    }
    result.entries.reserve(touched.size());
    for (Symbol symbol : touched) {
        if (!symbols_[symbol].basic && !nearZero(symbols_[symbol].scratch)) {
            result.entries.push_back(Entry{symbol, symbols_[symbol].scratch});
        }
        symbols_[symbol].scratch = 0.0;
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
    std::vector<Symbol> preferred;
    for (Symbol symbol : {marker, other}) {
        if (symbol != noSymbol && canEnter(symbol) && row.coefficientFor(symbol) != 0.0) {
            preferred.push_back(symbol);
        }
    }
    if (nearZero(row.constant)) {
        for (Symbol symbol : preferred) {
            if (objective_[symbol].isZero()) {
                return symbol;
            }
        }
        for (const auto& entry : row.entries) {
            if (canEnter(entry.symbol) && objective_[entry.symbol].isZero()) {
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

bool Tableau::addArtificialRow(const Row& row, std::vector<Symbol>& blocking) {
    Symbol artificial = newSymbol(SymbolKind::slack);
    Row objective = row; // the artificial variable's value, to be driven to zero
    install(artificial, row);
    optimize(&objective);
    bool satisfied = nearZero(objective.constant);
    if (symbols_[artificial].basic) {
        Row remaining = uninstall(artificial);
        if (satisfied) {
            // The artificial variable sits at zero in the basis: swap it for any restricted
            // symbol of its row. A row of dummies alone adds nothing and is dropped.
            // The subject is copied out of the row first: solving rewrites the row's entries.
            auto pivotable =
                std::find_if(remaining.entries.begin(), remaining.entries.end(),
                             [&](const Entry& entry) { return canEnter(entry.symbol); });
            if (pivotable != remaining.entries.end()) {
                const Symbol subject = pivotable->symbol;
                remaining.solveFor(artificial, subject);
                install(subject, std::move(remaining));
            }
        }
    }
    // From here on the artificial variable is zero: drop it from every row.
    columns_[artificial].forEach([&](Symbol user) { rows_[user].take(artificial); });
    if (!satisfied) {
        for (const auto& entry : objective.entries) {
            blocking.push_back(entry.symbol);
        }
    }
    releaseSymbol(artificial);
    return satisfied;
}

void Tableau::eliminate(Symbol symbol) {
    if (symbols_[symbol].basic) {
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
    } else if (!definitionUsers_[symbol].empty()) {
        eliminateFromDefinitions(symbol);
    }
    objective_[symbol].clear();
}

void Tableau::eliminateFromDefinitions(Symbol symbol) {
    // Only definitions mention the symbol. It enters through the definition of one of those
    // variables, which becomes free. That definition must hold the symbol once expanded into
    // non-basic symbols: a direct mention can cancel against one through another variable.
    // A lone user's definition reaches the symbol only directly, so its row serves as it is;
    // of several, the first whose expansion holds the symbol gives it, expanded, so that no
    // definition comes to mention itself.
    std::vector<Symbol> users;
    definitionUsers_[symbol].forEach([&](Symbol user) { users.push_back(user); });
    std::sort(users.begin(), users.end());
    if (users.size() == 1) {
        undefine(users.front());
        return;
    }
    for (Symbol user : users) {
        Row row = expand(rows_[user]);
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
    if (!symbols_[marker].basic && other != noSymbol && symbols_[other].basic) {
        renamed = other;
        shift = constantDelta / otherCoefficient;
    }
    bool pinnedHold = true;
    auto move = [&](Symbol basic, double amount) {
        rows_[basic].constant += amount;
        touch(basic);
        if (isRestricted(basic) && rows_[basic].constant < -epsilon) {
            infeasible_.push_back(basic);
        }
        // A basic dummy's row holds only dummies: nothing can bring it back to zero.
        if (symbols_[basic].kind == SymbolKind::dummy && !nearZero(rows_[basic].constant)) {
            pinnedHold = false;
        }
    };
    if (symbols_[renamed].basic) {
        move(renamed, -shift);
    } else {
        columns_[renamed].forEach(
            [&](Symbol user) { move(user, rows_[user].coefficientFor(renamed) * shift); });
    }
    definitionUsers_[renamed].forEach(
        [&](Symbol user) { move(user, rows_[user].coefficientFor(renamed) * shift); });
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
            if (symbols_[symbol].basic && isRestricted(symbol) &&
                rows_[symbol].constant < -epsilon) {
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
        for (const auto& entry : rows_[leaving].entries) {
            if (entry.coefficient <= 0.0 || !canEnter(entry.symbol)) {
                continue;
            }
            if (entering == noSymbol ||
                SymbolicWeight::compareRatios(objective_[entry.symbol], entry.coefficient,
                                              objective_[entering], enteringCoefficient) < 0) {
                entering = entry.symbol;
                enteringCoefficient = entry.coefficient;
            }
        }
        if (entering == noSymbol) {
            // Required constraints contradict each other: the row stays as it is.
            feasible = false;
            continue;
        }
        pivot(leaving, entering);
    }
    feasible = feasible && std::none_of(infeasible_.begin(), infeasible_.end(), [&](Symbol s) {
                   return symbols_[s].basic && isRestricted(s) && rows_[s].constant < -epsilon;
               });
    infeasible_.clear();
    return feasible;
}

void Tableau::define(Symbol variable, Row row) {
    for (const auto& entry : row.entries) {
        definitionUsers_[entry.symbol].insert(variable);
    }
    rows_[variable] = std::move(row);
    symbols_[variable].basic = 1;
    touch(variable);
}

Row Tableau::undefine(Symbol variable) {
    Row row = std::move(rows_[variable]);
    rows_[variable] = Row{};
    symbols_[variable].basic = 0;
    touch(variable);
    for (const auto& entry : row.entries) {
        definitionUsers_[entry.symbol].erase(variable);
    }
    return row;
}

void Tableau::substituteIntoDefinitions(Symbol symbol, const Row& row) {
    for (Symbol user : definitionUsers_[symbol].take()) {
        Row& definition = rows_[user];
        double coefficient = definition.take(symbol);
        touch(user);
        definition.addScaled(
            row, coefficient, [&](Symbol added) { definitionUsers_[added].insert(user); },
            [&](Symbol removed) { definitionUsers_[removed].erase(user); });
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
        columns_[entry.symbol].insert(basic);
    }
    if (row.constant < -epsilon) {
        infeasible_.push_back(basic);
    }
    rows_[basic] = std::move(row);
    symbols_[basic].basic = 1;
    touch(basic);
}

Row Tableau::uninstall(Symbol basic) {
    Row row = std::move(rows_[basic]);
    rows_[basic] = Row{};
    symbols_[basic].basic = 0;
    touch(basic);
    for (const auto& entry : row.entries) {
        columns_[entry.symbol].erase(basic);
    }
    return row;
}

void Tableau::substitute(Symbol symbol, const Row& row) {
    if (!columns_[symbol].empty()) {
        for (Symbol user : columns_[symbol].take()) {
            Row& target = rows_[user];
            double coefficient = target.take(symbol);
            touch(user);
            target.addScaled(
                row, coefficient, [&](Symbol added) { columns_[added].insert(user); },
                [&](Symbol removed) { columns_[removed].erase(user); });
            if (target.constant < -epsilon) {
                infeasible_.push_back(user);
            }
        }
    }
    if (!objective_[symbol].isZero()) {
        SymbolicWeight coefficient = std::move(objective_[symbol]);
        objective_[symbol].clear();
        for (const auto& entry : row.entries) {
            objective_[entry.symbol].addScaled(coefficient, entry.coefficient);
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
            break; // unbounded, which a sum of non-negative errors cannot be
        }
        pivot(leaving, entering);
    }
    artificial_ = nullptr;
}

Symbol Tableau::enteringSymbol(const Row* artificial) {
    // Bland's rule: the smallest symbol whose objective coefficient is negative enters.
    if (artificial != nullptr) {
        for (const auto& entry : artificial->entries) {
            if (entry.coefficient < -epsilon && canEnter(entry.symbol)) {
                return entry.symbol;
            }
        }
        return noSymbol;
    }
    Symbol entering = noSymbol;
    std::size_t kept = 0;
    for (Symbol symbol : candidates_) {
        if (!symbols_[symbol].basic && canEnter(symbol) && objective_[symbol].isNegative()) {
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
    columns_[entering].forEach([&](Symbol user) {
        double coefficient = rows_[user].coefficientFor(entering);
        if (coefficient >= 0.0) {
            return;
        }
        double ratio = -rows_[user].constant / coefficient;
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
    columns_[symbol].forEach([&](Symbol user) {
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
    columns_[symbol].forEach([&](Symbol user) {
        const Row& row = rows_[user];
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
    // walk stops at a symbol already listed whose users are all unknown: `usersUnknown` says
    // so from the walk that passed it until one of its users is evaluated again.
    std::vector<Symbol>& stack = invalidating_;
    stack.assign(1, symbol);
    while (!stack.empty()) {
        Symbol current = stack.back();
        stack.pop_back();
        const bool known = symbols_[current].valueEpoch == epoch_;
        if (symbols_[current].touched && !known && symbols_[current].usersUnknown) {
            continue;
        }
        symbols_[current].valueEpoch = 0;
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
        definitionUsers_[current].forEach([&](Symbol user) {
            if (!symbols_[user].touched || symbols_[user].valueEpoch == epoch_ ||
                !symbols_[user].usersUnknown) {
                stack.push_back(user);
            }
        });
        symbols_[current].usersUnknown = 1;
    }
}

void Tableau::forgetAllValues() {
    if (++epoch_ == 0) { // after 2^32 epochs: every stamp is cleared, none can match by chance
        for (SymbolState& state : symbols_) {
            state.valueEpoch = 0;
        }
        epoch_ = 1;
    }
}

std::optional<std::vector<Symbol>> Tableau::takeChangedVariables() {
    // `touch` listed every symbol whose value may have changed, variables reached through
    // definitions included, unless there were too many to list.
    std::vector<Symbol> changed;
    for (Symbol symbol : touched_) {
        symbols_[symbol].touched = 0;
        if (symbols_[symbol].kind == SymbolKind::external && !allUnknown_) {
            changed.push_back(symbol);
        }
    }
    touched_.clear();
    listedVariables_ = 0;
    if (allUnknown_) {
        allUnknown_ = false;
        return std::nullopt;
    }
    return changed;
}

std::size_t Tableau::pivotLimit() const {
    // Bland's rule ends every run; the limit only guards against rounding going round in
    // circles, far above what any run takes.
    return 10'000 + 50 * symbols_.size();
}

} // namespace sys::ui::layout::detail
