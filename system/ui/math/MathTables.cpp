// The typesetter's tables: matrices, cases, aligned rows, arrays and the rows of a formula.
#include "system/ui/math/MathBoxes.hpp"
#include "system/ui/math/MathTypesetter.hpp"

#include <algorithm>

namespace sys::ui::math {

namespace {

// TeX's \baselineskip (12 pt at 10 pt) and its strut: every row is at least 70% of it above
// and 30% below its baseline. Aligned rows also get \jot (3 pt) between them.
constexpr double baselineSkip = 1.2;
constexpr double jot = 0.3;
// \arrayrulewidth (0.4 pt at 10 pt) and the room beside a vertical rule (\arraycolsep, 5 pt).
constexpr double ruleWidth = 0.04;
constexpr double ruleSeparation = 0.5;

ColumnAlignment alignmentOf(const Table& table, std::size_t column) {
    if (table.alignedPairs) {
        return column % 2 == 0 ? ColumnAlignment::right : ColumnAlignment::left;
    }
    if (table.columns.empty()) {
        return ColumnAlignment::center;
    }
    return table.columns[std::min(column, table.columns.size() - 1)];
}

// The second cell of an aligned pair continues the first one: "&= 7" spaces its relation as
// "{}= 7" does.
MathList afterEmptyOperand(const MathList& cell) {
    MathList list;
    list.reserve(cell.size() + 1);
    MathAtom empty;
    empty.nucleus = Group{};
    list.push_back(std::move(empty));
    list.insert(list.end(), cell.begin(), cell.end());
    return list;
}

} // namespace

MathBox MathTypesetter::layoutTable(const Table& table, StyleState style) const {
    const double size = sizeOf(style);
    const StyleState cellStyle = table.cellStyle == CellStyle::surrounding ? style
                                 : table.cellStyle == CellStyle::display
                                     ? StyleState{MathStyle::display, false}
                                     : StyleState{MathStyle::text, false};
    std::size_t columns = 0;
    for (const auto& row : table.rows) {
        columns = std::max(columns, row.size());
    }

    std::vector<std::vector<MathBox>> cells;
    std::vector<double> widths(columns, 0);
    std::vector<double> ascents;
    std::vector<double> descents;
    for (const auto& row : table.rows) {
        std::vector<MathBox> boxes;
        double ascent = table.rowStretch * baselineSkip * 0.7 * size;
        double descent = table.rowStretch * baselineSkip * 0.3 * size;
        for (std::size_t j = 0; j < row.size(); ++j) {
            MathBox cell = alignmentOf(table, j) == ColumnAlignment::left && table.alignedPairs
                               ? layoutList(afterEmptyOperand(row[j]), cellStyle)
                               : layoutList(row[j], cellStyle);
            widths[j] = std::max(widths[j], cell.width);
            ascent = std::max(ascent, cell.ascent);
            descent = std::max(descent, cell.descent);
            boxes.push_back(std::move(cell));
        }
        cells.push_back(std::move(boxes));
        ascents.push_back(ascent);
        descents.push_back(descent);
    }

    // Column positions, with the gaps (none inside an aligned pair) and the vertical rules.
    std::vector<double> columnX(columns, 0);
    std::vector<double> ruleX;
    double x = 0;
    const auto ruleAt = [&](std::size_t before) {
        return std::find(table.verticalRules.begin(), table.verticalRules.end(), before) !=
               table.verticalRules.end();
    };
    const auto placeRules = [&](std::size_t before) {
        for (std::size_t at : table.verticalRules) {
            if (at == before) {
                x += before > 0 ? ruleSeparation * size : 0;
                ruleX.push_back(x);
                x += ruleWidth * size + ruleSeparation * size;
            }
        }
    };
    // An array's outer columns keep their room at the edges, where a rule would give its own.
    if (table.outerColumnSpace && !ruleAt(0)) {
        x += ruleSeparation * size;
    }
    for (std::size_t j = 0; j < columns; ++j) {
        placeRules(j);
        if (j > 0 && !(table.alignedPairs && j % 2 == 1) && !ruleAt(j)) {
            x += table.columnGap * size;
        }
        columnX[j] = x;
        x += widths[j];
    }
    placeRules(columns);
    if (table.outerColumnSpace && !ruleAt(columns)) {
        x += ruleSeparation * size;
    }
    const double width = x;

    // Rows from the top; the whole table is centred on the axis.
    const double rowGap = table.jotBetweenRows ? jot * size : 0;
    std::vector<double> rowTop;
    double height = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        height += i > 0 ? rowGap : 0;
        rowTop.push_back(height);
        height += ascents[i] + descents[i];
    }
    const double top = constants_.axisHeight * size + height / 2;

    std::vector<MathBox> children;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const double baseline = top - rowTop[i] - ascents[i];
        for (std::size_t j = 0; j < cells[i].size(); ++j) {
            MathBox& cell = cells[i][j];
            const double room = widths[j] - cell.width;
            const ColumnAlignment alignment = alignmentOf(table, j);
            cell.x = columnX[j] + (alignment == ColumnAlignment::left     ? 0
                                   : alignment == ColumnAlignment::center ? room / 2
                                                                          : room);
            cell.y = baseline;
            children.push_back(std::move(cell));
        }
    }
    for (double at : ruleX) {
        MathBox line = ruleBox(ruleWidth * size, height, BoxRole::tableRule);
        line.x = at;
        line.y = top - height;
        children.push_back(std::move(line));
    }
    for (std::size_t row : table.horizontalRules) {
        const double boundary =
            row < rowTop.size() ? rowTop[row] - (row > 0 ? rowGap / 2 : 0) : height;
        MathBox line = ruleBox(width, ruleWidth * size, BoxRole::tableRule);
        line.y = top - boundary - (row == 0 ? 0 : ruleWidth * size / 2);
        if (row == 0) {
            line.y -= ruleWidth * size;
        }
        children.push_back(std::move(line));
    }
    MathBox box = enclose(std::move(children));
    box.width = width;
    box.ascent = std::max(box.ascent, top);
    box.descent = std::max(box.descent, height - top);
    if (table.left == 0 && table.right == 0) {
        return box;
    }
    return fence(std::move(box), table.left, table.right, style, table.fullHeightDelimiters);
}

} // namespace sys::ui::math
