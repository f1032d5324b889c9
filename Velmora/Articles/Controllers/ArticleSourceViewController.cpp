#include "Velmora/Articles/Controllers/ArticleSourceViewController.hpp"

#include "Velmora/Shared/SafeArea.hpp"

namespace velmora::articles {

void ArticleSourceViewController::viewDidLoad() {
    view()->setBackgroundColor(sys::ui::Color::white());
    address_ = sys::ui::make<sys::ui::Label>();
    address_->setText(url_.absoluteString());
    address_->setFont(sys::ui::Font::systemFont(15, sys::ui::FontWeight::regular));
    address_->setTextAlignment(sys::ui::TextAlignment::center);
    view()->addSubview(address_);
    done_ = sys::ui::make<sys::ui::Button>();
    done_->setTitle("Done", sys::ui::normalState);
    done_->setTitleColor(sys::ui::Color::sRGB(0, 0.48, 1, 1), sys::ui::normalState);
    done_->addAction([this](sys::ui::Control&) { dismiss(true); }, sys::ui::touchUpInside);
    view()->addSubview(done_);
}

void ArticleSourceViewController::viewWillLayoutSubviews() {
    const sys::ui::Rect area = safeArea(*view());
    done_->setFrame({{area.maxX() - 80, area.minY()}, {72, 44}});
    address_->setFrame({{area.minX() + 16, area.minY() + 4}, {area.size.width - 112, 36}});
}

} // namespace velmora::articles
