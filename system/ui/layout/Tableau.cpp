#include "system/ui/layout/Tableau.hpp"

#include <utility>

namespace sys::ui::layout::detail {

Symbol Tableau::newSymbol(SymbolKind kind) {
    if (!freeSymbols_.empty()) {
        Symbol symbol = freeSymbols_.back();
        freeSymbols_.pop_back();
        kinds_[symbol] = kind;
        return symbol;
    }
    auto symbol = static_cast<Symbol>(kinds_.size());
    kinds_.push_back(kind);
    basic_.push_back(0);
    rows_.emplace_back();
    columns_.emplace_back();
    objective_.emplace_back();
    isCandidate_.push_back(0);
    return symbol;
}

void Tableau::releaseSymbol(Symbol symbol) {
    objective_[symbol].clear();
    columns_[symbol].clear();
    freeSymbols_.push_back(symbol);
}

void Tableau::addTo(Row& row, Symbol symbol, double coefficient) const {
    if (basic_[symbol]) {
        row.addScaled(rows_[symbol], coefficient);
    } else {
        row.add(symbol, coefficient);
    }
}

void Tableau::addToObjective(Symbol symbol, double priority, double weight) {
    if (basic_[symbol]) {
        for (const auto& entry : rows_[symbol].entries) {
            objective_[entry.symbol].add(priority, weight * entry.coefficient);
            markCandidate(entry.symbol);
        }
    } else {
        objective_[symbol].add(priority, weight);
        markCandidate(symbol);
    }
}

void Tableau::addRow(Symbol subject, Row row) {
    row.solveFor(subject);
    install(subject, std::move(row));
}

bool Tableau::addArtificialRow(const Row& row, std::vector<Symbol>& blocking) {
    Symbol artificial = newSymbol(SymbolKind::slack);
    Row objective = row; // the artificial variable's value, to be driven to zero
    install(artificial, row);
    optimize(&objective);
    bool satisfied = nearZero(objective.constant);
    if (basic_[artificial]) {
        Row remaining = uninstall(artificial);
        if (satisfied) {
            // The artificial variable sits at zero in the basis: swap it for any restricted
            // symbol of its row. A row of dummies alone adds nothing and is dropped.
            for (const auto& entry : remaining.entries) {
                auto entryKind = kinds_[entry.symbol];
                if (entryKind == SymbolKind::slack || entryKind == SymbolKind::error) {
                    remaining.solveFor(artificial, entry.symbol);
                    install(entry.symbol, std::move(remaining));
                    break;
                }
            }
        }
    }
    // From here on the artificial variable is zero: drop it from every row.
    for (Symbol user : columns_[artificial]) {
        rows_[user].take(artificial);
    }
    if (!satisfied) {
        for (const auto& entry : objective.entries) {
            blocking.push_back(entry.symbol);
        }
    }
    releaseSymbol(artificial);
    return satisfied;
}

void Tableau::eliminate(Symbol symbol) {
    if (basic_[symbol]) {
        uninstall(symbol);
        return;
    }
    Symbol leaving = eliminationRow(symbol);
    if (leaving != noSymbol) {
        Row row = uninstall(leaving);
        row.solveFor(leaving, symbol);
        substitute(symbol, row);
    }
    objective_[symbol].clear();
}

void Tableau::shiftConstant(Symbol marker, Symbol other, double delta) {
    auto shift = [&](Symbol basic, double amount) {
        rows_[basic].constant += amount;
        if (isRestricted(basic) && rows_[basic].constant < -epsilon) {
            infeasible_.push_back(basic);
        }
    };
    if (basic_[marker]) {
        shift(marker, -delta);
    } else if (other != noSymbol && basic_[other]) {
        shift(other, delta);
    } else {
        for (Symbol user : columns_[marker]) {
            shift(user, rows_[user].coefficientFor(marker) * delta);
        }
    }
}

void Tableau::optimize() {
    optimize(nullptr);
}

void Tableau::dualOptimize() {
    for (std::size_t pivots = 0; pivots < pivotLimit() && !infeasible_.empty(); ++pivots) {
        // Bland's rule: the smallest infeasible basic symbol leaves.
        std::size_t kept = 0;
        Symbol leaving = noSymbol;
        for (Symbol symbol : infeasible_) {
            if (basic_[symbol] && isRestricted(symbol) && rows_[symbol].constant < -epsilon) {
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
            auto entryKind = kinds_[entry.symbol];
            if (entry.coefficient <= 0.0 ||
                (entryKind != SymbolKind::slack && entryKind != SymbolKind::error)) {
                continue;
            }
            if (entering == noSymbol ||
                SymbolicWeight::compareRatios(objective_[entry.symbol], entry.coefficient,
                                              objective_[entering], enteringCoefficient) < 0) {
                entering = entry.symbol;
                enteringCoefficient = entry.coefficient;
            }
        }
        if (entering != noSymbol) {
            pivot(leaving, entering);
        }
        // Otherwise required constraints contradict each other and the row stays as it is.
    }
    infeasible_.clear();
}

void Tableau::markCandidate(Symbol symbol) {
    if (!isCandidate_[symbol]) {
        isCandidate_[symbol] = 1;
        candidates_.push_back(symbol);
    }
}

void Tableau::install(Symbol basic, Row row) {
    substitute(basic, row);
    for (const auto& entry : row.entries) {
        columns_[entry.symbol].insert(basic);
    }
    if (isRestricted(basic) && row.constant < -epsilon) {
        infeasible_.push_back(basic);
    }
    rows_[basic] = std::move(row);
    basic_[basic] = 1;
    ++basicCount_;
}

Row Tableau::uninstall(Symbol basic) {
    Row row = std::move(rows_[basic]);
    rows_[basic] = Row{};
    basic_[basic] = 0;
    --basicCount_;
    for (const auto& entry : row.entries) {
        columns_[entry.symbol].erase(basic);
    }
    return row;
}

void Tableau::substitute(Symbol symbol, const Row& row) {
    if (!columns_[symbol].empty()) {
        std::unordered_set<Symbol> users;
        users.swap(columns_[symbol]);
        for (Symbol user : users) {
            Row& target = rows_[user];
            double coefficient = target.take(symbol);
            target.addScaled(
                row, coefficient, [&](Symbol added) { columns_[added].insert(user); },
                [&](Symbol removed) { columns_[removed].erase(user); });
            if (isRestricted(user) && target.constant < -epsilon) {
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
    auto canEnter = [&](Symbol symbol) {
        return kinds_[symbol] == SymbolKind::slack || kinds_[symbol] == SymbolKind::error;
    };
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
        if (!basic_[symbol] && canEnter(symbol) && objective_[symbol].isNegative()) {
            candidates_[kept++] = symbol;
            entering = std::min(entering, symbol);
        } else {
            isCandidate_[symbol] = 0;
        }
    }
    candidates_.resize(kept);
    return entering;
}

Symbol Tableau::leavingRow(Symbol entering) const {
    // The restricted row that first reaches zero as `entering` grows; ties to the smallest.
    Symbol leaving = noSymbol;
    double smallest = 0.0;
    for (Symbol user : columns_[entering]) {
        if (!isRestricted(user)) {
            continue;
        }
        double coefficient = rows_[user].coefficientFor(entering);
        if (coefficient >= 0.0) {
            continue;
        }
        double ratio = -rows_[user].constant / coefficient;
        if (leaving == noSymbol || ratio < smallest - epsilon ||
            (ratio <= smallest + epsilon && user < leaving)) {
            leaving = user;
            smallest = ratio;
        }
    }
    return leaving;
}

Symbol Tableau::eliminationRow(Symbol symbol) const {
    // Prefer the restricted row that stays feasible when `symbol` grows into it, then the one
    // that does when it shrinks, then any unrestricted row.
    Symbol growing = noSymbol;
    Symbol shrinking = noSymbol;
    Symbol unrestricted = noSymbol;
    double growingRatio = 0.0;
    double shrinkingRatio = 0.0;
    for (Symbol user : columns_[symbol]) {
        const Row& row = rows_[user];
        double coefficient = row.coefficientFor(symbol);
        if (!isRestricted(user)) {
            unrestricted = std::min(unrestricted, user);
        } else if (coefficient < 0.0) {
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
    }
    if (growing != noSymbol) {
        return growing;
    }
    return shrinking != noSymbol ? shrinking : unrestricted;
}

std::size_t Tableau::pivotLimit() const {
    // Bland's rule ends every run; the limit only guards against rounding going round in
    // circles, far above what any run takes.
    return 10'000 + 50 * kinds_.size();
}

} // namespace sys::ui::layout::detail
