// The in-app browser of the articles' source site: a bar with a "Done" button that closes it and
// the site's host.
#pragma once

#include "system/foundation/URL.hpp"
#include "system/ui/Button.hpp"
#include "system/ui/Label.hpp"
#include "system/ui/ViewController.hpp"

namespace velmora::articles {

class ArticleSourceViewController : public sys::ui::ViewController {
public:
    explicit ArticleSourceViewController(sys::URL url)
        : url_(std::move(url)) {}

    const sys::URL& url() const { return url_; }

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;

private:
    sys::URL url_;
    std::shared_ptr<sys::ui::View> bar_;
    std::shared_ptr<sys::ui::View> hairline_;
    std::shared_ptr<sys::ui::Label> address_;
    std::shared_ptr<sys::ui::Button> done_;
};

} // namespace velmora::articles
