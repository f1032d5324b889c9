// One encyclopedia card: the article's title, its snippet as plain text and the encyclopedia
// badge; a tap opens the article in the in-app browser. A card without an article is a
// placeholder and ignores taps.
#pragma once

#include "Velmora/Pager/SolutionPagerRelatedContent/RelatedContentLooks.hpp"
#include "Velmora/Pager/SolutionPagerRelatedContent/Wikipedia/WikipediaItem.hpp"
#include "system/ui/Button.hpp"
#include "system/ui/Label.hpp"

#include <functional>
#include <memory>
#include <optional>

namespace velmora {

class WikipediaView : public sys::ui::View {
public:
    using View::View;
    void didInit() override;
    /// The title and the snippet wrap at the card's width less its insets.
    void layoutSubviews() override;
    /// The height the card needs at `width`: title, snippet and the badge under them.
    double fittingHeight(double width) const;

    /// The snippet with its markup removed; an absent snippet shows as empty.
    void setDescription(const std::optional<std::string>& text);
    void goToArticleAction();
    void tryAgainAction();
    /// The failure panel, made on first use.
    std::shared_ptr<RelatedContentErrorView> errorStateView();
    bool hasErrorStateView() const { return errorStateView_ != nullptr; }

    void touchesBegan(const sys::ui::TouchSet& touches, const sys::ui::Event& event) override;
    void touchesEnded(const sys::ui::TouchSet& touches, const sys::ui::Event& event) override;
    void touchesCancelled(const sys::ui::TouchSet& touches, const sys::ui::Event& event) override;

    std::shared_ptr<sys::ui::Label> titleLabel;
    std::shared_ptr<sys::ui::Label> descriptionLabel;
    std::shared_ptr<sys::ui::Button> linkButton;
    std::optional<WikipediaItem> item;
    std::function<void(WikipediaView&)> tryAgainBlock;

private:
    std::shared_ptr<RelatedContentErrorView> errorStateView_;
};

/// Opens `url` in the in-app browser over the key window's top-most screen; nothing when there
/// is none.
void openInAppBrowser(const sys::URL& url);

} // namespace velmora
