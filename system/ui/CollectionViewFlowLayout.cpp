/*
 * Computes frames in one pass, with a running position along the scrolling direction that header,
 * start inset, lines, end inset and footer advance in turn, section after section. Axes hides
 * which way the list scrolls, so the same arithmetic serves both directions. Nothing is kept
 * between calls.
 */
#include "system/ui/CollectionViewFlowLayout.hpp"

#include <algorithm>

namespace sys::ui {
namespace {

// Axis-free measures: "main" runs along the scrolling direction, "cross" across it.
struct Axes {
    bool vertical;
    double main(Size s) const { return vertical ? s.height : s.width; }
    double cross(Size s) const { return vertical ? s.width : s.height; }
    // For cross 10, main 200 and lengths 50 and 80, vertical scrolling gives a 50 by 80 rectangle
    // at (10, 200), horizontal an 80 by 50 one at (200, 10).
    Rect rect(double cross, double main, double crossLength, double mainLength) const {
        return vertical ? Rect{{cross, main}, {crossLength, mainLength}}
                        : Rect{{main, cross}, {mainLength, crossLength}};
    }
    double crossStart(const EdgeInsets& i) const { return vertical ? i.left : i.top; }
    double crossEnd(const EdgeInsets& i) const { return vertical ? i.right : i.bottom; }
    double mainStart(const EdgeInsets& i) const { return vertical ? i.top : i.left; }
    double mainEnd(const EdgeInsets& i) const { return vertical ? i.bottom : i.right; }
};

} // namespace

CollectionViewFlowLayout::Result
CollectionViewFlowLayout::layout(const std::vector<SectionInput>& sections, Size viewSize) const {
    const Axes axes{scrollDirection == ScrollDirection::vertical};
    const double crossLength = axes.cross(viewSize);
    Result result;
    double position = 0;
    for (const SectionInput& section : sections) {
        SectionFrames frames;
        const double headerMain = axes.main(section.headerSize);
        // A header without length gets an empty frame, yet the insets still count, even in a
        // section without items.
        frames.header = headerMain > 0 ? axes.rect(0, position, crossLength, headerMain) : Rect{};
        position += headerMain + axes.mainStart(section.inset);
        const double lineStart = axes.crossStart(section.inset);
        const double lineEnd = crossLength - axes.crossEnd(section.inset);

        std::size_t i = 0;
        bool firstLine = true;
        while (i < section.itemSizes.size()) {
            // Fill one line.
            std::size_t end = i;
            double used = 0;
            double lineMain = 0;
            while (end < section.itemSizes.size()) {
                const double length = axes.cross(section.itemSizes[end]);
                const double needed = used + (end > i ? section.interitemSpacing : 0) + length;
                // The first item of a line is taken even if too long; otherwise the outer loop
                // would never advance. With a line from 10 to 310, items of 100 and spacing 10,
                // two reach 220 and a third would reach 330, so it wraps. The tiny tolerance keeps
                // rounding from wrapping an exact fit.
                if (end > i && lineStart + needed > lineEnd + 1e-9) {
                    break;
                }
                used = needed;
                lineMain = std::max(lineMain, axes.main(section.itemSizes[end]));
                ++end;
            }
            // Spacing goes between lines only, not before the first or after the last.
            if (!firstLine) {
                position += section.lineSpacing;
            }
            double cross = lineStart;
            for (std::size_t k = i; k < end; ++k) {
                const Size size = section.itemSizes[k];
                const double offset = (lineMain - axes.main(size)) / 2;
                // Frames keep the order of itemSizes, so an item's index finds its frame.
                frames.items.push_back(
                    axes.rect(cross, position + offset, axes.cross(size), axes.main(size)));
                cross += axes.cross(size) + section.interitemSpacing;
            }
            position += lineMain;
            firstLine = false;
            i = end;
        }
        position += axes.mainEnd(section.inset);
        const double footerMain = axes.main(section.footerSize);
        frames.footer = footerMain > 0 ? axes.rect(0, position, crossLength, footerMain) : Rect{};
        position += footerMain;
        result.sections.push_back(std::move(frames));
    }
    result.contentSize = axes.vertical ? Size{crossLength, position} : Size{position, crossLength};
    return result;
}

} // namespace sys::ui
