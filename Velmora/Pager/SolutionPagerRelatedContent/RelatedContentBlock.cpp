/*
 * Lays out the heading and pager of a related-content block and computes the height that the
 * heading takes. layOutBlock and headingHeight use the same margins, so a change in one has to be
 * made in the other, and in heightWithCards for the pager's side and bottom margins.
 */
#include "Velmora/Pager/SolutionPagerRelatedContent/RelatedContentBlock.hpp"

#include "Velmora/Pager/PagerTextStyle.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/ui/Device.hpp"
#include "system/ui/LayoutConstraint.hpp"

#include <cmath>

namespace velmora {

using namespace sys::ui;

std::shared_ptr<Label> makeBlockTitle(const std::string& key) {
    auto title = make<Label>();
    title->setNumberOfLines(1);
    title->setAdjustsFontSizeToFitWidth(true);
    title->setAttributedText(styledText(sys::Bundle::main().localizedString(key),
                                        textStyle("SFProDisplay-Bold", 24, Color::black(), 0.29)));
    return title;
}

void layOutBlock(View& block, const std::shared_ptr<Label>& title,
                 const std::shared_ptr<Label>& subtitle, const std::shared_ptr<PagerView>& pager) {
    block.setBackgroundColor(Color::white());
    if (Device::current().userInterfaceIdiom() == UserInterfaceIdiom::pad) {
        pager->customWidth = 343;
    }
    std::vector<std::shared_ptr<View>> parts{title};
    if (subtitle) {
        parts.push_back(subtitle);
    }
    parts.push_back(pager);
    // The parts must be in the block before the constraints are activated, since a constraint
    // needs its views in one hierarchy.
    for (const auto& part : parts) {
        part->setTranslatesAutoresizingMaskIntoConstraints(false);
        block.addSubview(part);
    }
    LayoutConstraint::activate({
        title->topAnchor().constraint(block.topAnchor(), 32),
        title->leftAnchor().constraint(block.leftAnchor(), 16),
        title->rightAnchor().constraint(block.rightAnchor(), -16),
    });
    if (subtitle) {
        LayoutConstraint::activate({
            subtitle->topAnchor().constraint(title->bottomAnchor(), 8),
            subtitle->leftAnchor().constraint(block.leftAnchor(), 16),
            subtitle->rightAnchor().constraint(block.rightAnchor(), -16),
        });
    }
    const auto& above = subtitle ? subtitle : title;
    // The top and bottom constraints close the vertical chain, so the block's height follows from
    // its heading and the pager's height. The side margins, 16 and 8, are the 24 that
    // heightWithCards subtracts.
    LayoutConstraint::activate({
        pager->topAnchor().constraint(above->bottomAnchor(), 16),
        pager->leftAnchor().constraint(block.leftAnchor(), 16),
        pager->rightAnchor().constraint(block.rightAnchor(), -8),
        pager->bottomAnchor().constraint(block.bottomAnchor(), -32),
    });
}

double headingHeight(const Label& title, const Label* subtitle, double width) {
    // The title has a single line, so its intrinsic height is enough. With a title of 28.6 and no
    // subtitle the result is 32 + 29 + 16 = 77.
    double height = 32 + std::ceil(title.intrinsicContentSize().height);
    if (subtitle) {
        // A subtitle may wrap, so it is measured at the width left between its two insets of 16:
        // 343 in a block 375 wide.
        height += 8 + wrappedHeight(*subtitle, width - 32);
    }
    return height + 16;
}

} // namespace velmora
