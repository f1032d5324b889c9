// The side menu: history, support mail, rating, sharing, the sister product's promotion (US and
// Canada), the privacy policy, the terms of service and the privacy settings.
#pragma once

#include "Velmora/SideMenu/MenuItemCell.hpp"
#include "system/foundation/URL.hpp"
#include "system/ui/TableView.hpp"
#include "system/ui/ViewController.hpp"

#include <optional>
#include <string>
#include <vector>

namespace velmora {

class MenuController : public sys::ui::ViewController,
                       public sys::ui::TableViewDataSource,
                       public sys::ui::TableViewDelegate {
public:
    enum class Option { history, help, rate, share, calmira, pp, tos, privacySettings };

    static constexpr const char* storyboardName = "Menu";
    static constexpr const char* grabHandleIdentifier = "menu.grabHandle";

    // Registers the scene "Menu" of the storyboard "Menu".
    static void registerStoryboard();
    // The rows, computed afresh on every use.
    static std::vector<Option> options();
    static std::string title(Option option);
    static MenuItemCell::Icon icon(Option option);
    // The page a legal row opens: the cached setup response's, else the support site's.
    static std::optional<sys::URL> legalURL(Option option);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillLayoutSubviews() override;
    bool prefersStatusBarHidden() const override;
    sys::ui::StatusBarStyle preferredStatusBarStyle() const override {
        return sys::ui::StatusBarStyle::lightContent;
    }

    long numberOfRows(sys::ui::TableView&, long section) override;
    std::shared_ptr<sys::ui::TableViewCell> cellForRow(sys::ui::TableView& table,
                                                       const sys::ui::IndexPath& path) override;
    void willDisplay(sys::ui::TableView&, sys::ui::TableViewCell& cell,
                     const sys::ui::IndexPath&) override;
    void didHighlightRow(sys::ui::TableView& table, const sys::ui::IndexPath& path) override;
    void didUnhighlightRow(sys::ui::TableView& table, const sys::ui::IndexPath& path) override;
    void didSelectRow(sys::ui::TableView& table, const sys::ui::IndexPath& path) override;

    void select(Option option, const std::shared_ptr<sys::ui::View>& source);
    void close();

    std::shared_ptr<sys::ui::TableView> tableView;
};

} // namespace velmora
