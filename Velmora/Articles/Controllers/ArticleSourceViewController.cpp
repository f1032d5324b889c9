#include "Velmora/Articles/Controllers/ArticleSourceViewController.hpp"

#include "Velmora/Shared/SafeArea.hpp"

namespace velmora::articles {

namespace {

constexpr double barHeight = 50;
constexpr double doneWidth = 72;

} // namespace

void ArticleSourceViewController::viewDidLoad() {
    view()->setBackgroundColor(sys::ui::Color::white());
    // The browser's bar, as the platform draws it: light grey under the status bar too, a
    // hairline below, "Done" on the leading side and the site's host in the middle.
    bar_ = sys::ui::make<sys::ui::View>();
    bar_->setBackgroundColor(sys::ui::Color::sRGB(0.97, 0.97, 0.97, 1));
    view()->addSubview(bar_);
    hairline_ = sys::ui::make<sys::ui::View>();
    hairline_->setBackgroundColor(sys::ui::Color::sRGB(0, 0, 0, 0.2));
    bar_->addSubview(hairline_);
    address_ = sys::ui::make<sys::ui::Label>();
    address_->setText(url_.host().value_or(url_.absoluteString()));
    address_->setFont(sys::ui::Font::systemFont(15, sys::ui::FontWeight::regular));
    address_->setTextAlignment(sys::ui::TextAlignment::center);
    bar_->addSubview(address_);
    done_ = sys::ui::make<sys::ui::Button>();
    done_->setTitle("Done", sys::ui::normalState);
    done_->setTitleColor(sys::ui::Color::sRGB(0, 0.48, 1, 1), sys::ui::normalState);
    done_->titleLabel()->setFont(sys::ui::Font::systemFont(17, sys::ui::FontWeight::semibold));
    done_->addAction([this](sys::ui::Control&) { dismiss(true); }, sys::ui::touchUpInside);
    bar_->addSubview(done_);
}

void ArticleSourceViewController::viewWillLayoutSubviews() {
    const sys::ui::Rect bounds = view()->bounds();
    const sys::ui::Rect area = safeArea(*view());
    bar_->setFrame({{0, 0}, {bounds.size.width, area.minY() + barHeight}});
    hairline_->setFrame({{0, area.minY() + barHeight - 0.5}, {bounds.size.width, 0.5}});
    const double line = area.minY() + (barHeight - 44) / 2;
    done_->setFrame({{area.minX() + 8, line}, {doneWidth, 44}});
    // Centred on the screen, clear of "Done" on either side.
    const double side = 8 + doneWidth + 8;
    address_->setFrame({{area.minX() + side, line}, {area.size.width - 2 * side, 44}});
}

} // namespace velmora::articles
