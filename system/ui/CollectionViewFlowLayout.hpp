// Stands for the platform's flow layout: items in lines (rows when scrolling vertically, columns
// when horizontally) with spacing and section insets, section headers and footers, and
// estimated sizes for cells that size themselves. Lines are filled from the leading edge; items
// of a line are centred across it.
#pragma once

#include "system/ui/ListLayout.hpp"
#include "system/ui/Object.hpp"
#include "system/ui/geometry/EdgeInsets.hpp"
#include "system/ui/geometry/Rect.hpp"
#include "system/ui/geometry/Size.hpp"

#include <vector>

namespace sys::ui {

enum class ScrollDirection { vertical, horizontal };

class CollectionViewFlowLayout : public Object {
public:
    ScrollDirection scrollDirection = ScrollDirection::vertical;
    Size itemSize{50, 50};
    // Non-zero: cells size themselves, starting from this size.
    Size estimatedItemSize{0, 0};
    double minimumLineSpacing = 10;
    double minimumInteritemSpacing = 10;
    EdgeInsets sectionInset;
    Size headerReferenceSize{0, 0};
    Size footerReferenceSize{0, 0};

    bool isSelfSizing() const {
        return estimatedItemSize.width > 0 || estimatedItemSize.height > 0;
    }

    // What the layout needs of one section.
    struct SectionInput {
        std::vector<Size> itemSizes;
        EdgeInsets inset;
        double lineSpacing;
        double interitemSpacing;
        Size headerSize;
        Size footerSize;
    };
    using SectionFrames = ListSectionFrames;
    using Result = ListLayout;
    // Lays the sections out in a view of `viewSize`.
    Result layout(const std::vector<SectionInput>& sections, Size viewSize) const;
};

} // namespace sys::ui
