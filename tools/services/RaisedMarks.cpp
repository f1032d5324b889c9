/*
 * Splits the page's ink into connected pieces, groups them into lines, and works out each line's
 * baseline to tell raised marks and carets from the rest. Raised marks are moved down in the
 * page's own pixels, where 0 is ink and 255 paper. Pieces are found once, before anything moves,
 * so every later measurement uses the original boxes; the shifts recorded on the way correct the
 * boxes returned at the end. Lines hold pointers into the vector of pieces, which must therefore
 * neither grow nor move while they are in use.
 */
#include "tools/services/RaisedMarks.hpp"

#include <algorithm>

namespace tools {
namespace {

// One connected blob of ink. Its right and bottom edges lie one past the last pixel, so height and
// width are plain differences. A pixel index is row times page width plus column, so it can only
// be decoded with the width of the page it came from.
struct Piece {
    PageBox box;
    std::vector<int> pixels; ///< indices into the page
    int height() const { return box.bottom - box.top; }
    int width() const { return box.right - box.left; }
};

/// Whether the piece is shaped as a caret: a narrow apex at its top and two legs apart at its
/// bottom (its top sixth of rows spans under half its width; its bottom sixth spans most of it
/// with paper between). A raised digit has no two legs, an "x" no apex.
bool caretShaped(const Piece& piece, int pageWidth) {
    // At least one row, so that a piece under 6 pixels high still has a top and a bottom band.
    const int band = std::max(1, piece.height() / 6);
    int topLeft = piece.box.right;
    int topRight = piece.box.left;
    std::vector<bool> bottomColumns(static_cast<std::size_t>(piece.width()), false);
    for (const int index : piece.pixels) {
        const int x = index % pageWidth;
        const int y = index / pageWidth;
        if (y < piece.box.top + band) {
            topLeft = std::min(topLeft, x);
            topRight = std::max(topRight, x + 1);
        }
        if (y >= piece.box.bottom - band) {
            bottomColumns[static_cast<std::size_t>(x - piece.box.left)] = true;
        }
    }
    const auto first = std::find(bottomColumns.begin(), bottomColumns.end(), true);
    const auto last = std::find(bottomColumns.rbegin(), bottomColumns.rend(), true).base();
    // `last` is one past the last inked column. In a piece 20 wide the inked columns must span at
    // least 12, with a blank one among them; a solid foot fails for want of the gap.
    const bool legsApart = first < last && (last - first) * 10 >= piece.width() * 6 &&
                           std::find(first, last, false) != last;
    return (topRight - topLeft) * 2 < piece.width() && legsApart;
}

/// The 8-connected ink pieces of the page, each pixel visited once.
std::vector<Piece> inkPieces(const InkPage& page) {
    std::vector<Piece> pieces;
    std::vector<bool> seen(page.pixels.size(), false);
    std::vector<int> pending;
    for (int start = 0; start < static_cast<int>(page.pixels.size()); ++start) {
        if (page.pixels[start] != 0 || seen[start]) {
            continue;
        }
        // The box starts inside out, so the first pixel sets all four edges through min and max.
        Piece piece{{page.width, page.height, 0, 0}, {}};
        seen[start] = true;
        pending.push_back(start);
        while (!pending.empty()) {
            const int index = pending.back();
            pending.pop_back();
            piece.pixels.push_back(index);
            const int x = index % page.width;
            const int y = index / page.width;
            piece.box = {std::min(piece.box.left, x), std::min(piece.box.top, y),
                         std::max(piece.box.right, x + 1), std::max(piece.box.bottom, y + 1)};
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= page.width || ny >= page.height) {
                        continue;
                    }
                    const int next = ny * page.width + nx;
                    if (page.pixels[next] == 0 && !seen[next]) {
                        // Marked when queued, not when taken out: otherwise several neighbours
                        // could queue the same pixel and it would be listed twice.
                        seen[next] = true;
                        pending.push_back(next);
                    }
                }
            }
        }
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

/// The pieces grouped into lines: pieces sorted by top, a piece joining the line whose rows
/// it overlaps.
std::vector<std::vector<const Piece*>> lines(const std::vector<Piece>& pieces) {
    std::vector<const Piece*> byTop;
    for (const auto& piece : pieces) {
        byTop.push_back(&piece);
    }
    std::sort(byTop.begin(), byTop.end(),
              [](const Piece* a, const Piece* b) { return a->box.top < b->box.top; });
    std::vector<std::vector<const Piece*>> grouped;
    int lineBottom = -1;
    for (const Piece* piece : byTop) {
        // The line's bottom grows as pieces join, so overlap chains: rows 10 to 30, 25 to 50 and
        // 45 to 60 make one line though the first and last never meet.
        if (grouped.empty() || piece->box.top >= lineBottom) {
            grouped.emplace_back();
            lineBottom = piece->box.bottom;
        }
        grouped.back().push_back(piece);
        lineBottom = std::max(lineBottom, piece->box.bottom);
    }
    return grouped;
}

// The upper middle value for an even count (30 of 10, 20, 30, 40). The list must not be empty; it
// is taken by value because the selection reorders it.
int median(std::vector<int> values) {
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

/// The median piece's larger side.
int typicalSizeOf(const std::vector<Piece>& pieces) {
    std::vector<int> sizes;
    for (const auto& piece : pieces) {
        sizes.push_back(std::max(piece.width(), piece.height()));
    }
    return sizes.empty() ? 0 : median(sizes);
}

} // namespace

PageMarks lowerRaisedMarks(InkPage& page) {
    const auto pieces = inkPieces(page);
    PageMarks marks;
    marks.typicalSize = typicalSizeOf(pieces);
    std::vector<int> shifts(pieces.size(), 0);
    const double fullHeight = fullMarkHeight * marks.typicalSize;
    for (const auto& line : lines(pieces)) {
        const auto full = std::count_if(line.begin(), line.end(), [&](const Piece* piece) {
            return piece->height() >= fullHeight;
        });
        marks.lines += full >= 2 ? 1 : 0;
        int tallest = 0;
        for (const Piece* piece : line) {
            tallest = std::max(tallest, piece->height());
        }
        std::vector<int> bottoms;
        std::vector<int> heights;
        for (const Piece* piece : line) {
            // Only pieces at least half the tallest one's height set the baseline, so dots, bars
            // and small carets don't pull it. The tallest always qualifies, so neither list is
            // empty when its median is taken.
            if (piece->height() * 2 >= tallest) {
                bottoms.push_back(piece->box.bottom);
                heights.push_back(piece->height());
            }
        }
        const int baseline = median(bottoms);
        const int height = median(heights);
        for (const Piece* piece : line) {
            // Rows count downwards, so a positive rise means above the baseline. With a line
            // height of 40, a mark 22 high and 20 wide with a rise of 20 is raised: the rise lies
            // between 18 and 38, and the height is at least 20.
            const int rise = baseline - piece->box.bottom;
            const bool shapedAsACaret = caretShaped(*piece, page.width);
            // A mark a whole line's height up belongs to the line above, grouped with this one.
            const bool raised = rise * 100 > height * 45 && rise * 100 < height * 95 &&
                                piece->height() * 2 >= height &&
                                piece->width() * 10 <= piece->height() * 12 && !shapedAsACaret;
            // With a line height of 40, a mark 12 high and 14 wide with a rise of 20 passes as a
            // caret, while a minus 4 high and 20 wide is too flat.
            const bool caret = !raised && rise * 10 > height * 4 && rise < height &&
                               piece->height() * 4 < height * 3 &&
                               (shapedAsACaret || piece->height() * 100 >= piece->width() * 35);
            if (caret && std::max(piece->width(), piece->height()) * 10 >= marks.typicalSize * 3) {
                marks.carets.push_back(piece->box);
            }
            if (!raised) {
                continue;
            }
            // The whole piece is erased before it is redrawn, since its new place may overlap the
            // old one and a single loop could wipe pixels just drawn. The new bottom is the
            // baseline, itself the bottom of a piece, so no index runs off the page.
            for (const int index : piece->pixels) {
                page.pixels[index] = 255;
            }
            for (const int index : piece->pixels) {
                page.pixels[index + rise * page.width] = 0;
            }
            shifts[static_cast<std::size_t>(piece - pieces.data())] = rise;
            marks.lowered.push_back({piece->box.left, piece->box.top + rise, piece->box.right,
                                     piece->box.bottom + rise});
        }
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const auto& piece = pieces[i];
        if (std::max(piece.width(), piece.height()) * 10 >= marks.typicalSize * 3) {
            const auto& box = piece.box;
            marks.printed.push_back(
                {box.left, box.top + shifts[i], box.right, box.bottom + shifts[i]});
            // With a typical size of 30, a piece 20 high and 33 wide counts as two marks; a bar 4
            // high and 60 wide is under the full height of 18 and counts as one.
            const bool runTogether =
                piece.height() >= fullHeight && piece.width() >= runTogetherWidth * piece.height();
            marks.printedMarks += runTogether ? 2 : 1;
        }
    }
    return marks;
}

} // namespace tools
