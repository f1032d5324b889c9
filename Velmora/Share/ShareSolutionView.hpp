// The card a solution is shared as: the brand, the problem, the solution's title upper-cased and
// the solution as a formula or as a picture, on the app's dark blue. It sizes itself to its
// content and lies outside the visible area of its owner, which renders it into the picture.
#pragma once

#include "Velmora/Solutions/LatexLabel.hpp"
#include "system/ui/ImageView.hpp"
#include "system/ui/Label.hpp"

#include <memory>
#include <string>

namespace velmora {

class ShareSolutionView : public sys::ui::View {
public:
    /// Room the card leaves beside and around its texts.
    static constexpr double horizontalPadding = 80;
    static constexpr double verticalPadding = 226;
    static constexpr double minimumWidth = 400;
    static constexpr double minimumHeight = 375;

    using View::View;
    void didInit() override;
    void layoutSubviews() override;

    void fill(const std::string& input, const std::string& title,
              std::shared_ptr<const sys::ui::Image> image);
    void fill(const std::string& input, const std::string& title, const std::string& latex);

    /// width = max(problem + 80, 400, solution + 80, picture + 80); height = max(problem +
    /// solution + 226, picture + problem + 226, 375); placed at (−width, −height).
    void updateSize();

    std::shared_ptr<LatexLabel> inputTxt;
    std::shared_ptr<sys::ui::Label> solutionTitleTxt;
    std::shared_ptr<LatexLabel> solutionTxt;
    std::shared_ptr<sys::ui::ImageView> solutionImg;
    std::shared_ptr<sys::ui::Label> brandLabel;
    std::shared_ptr<sys::ui::Label> footerLabel;
};

} // namespace velmora
