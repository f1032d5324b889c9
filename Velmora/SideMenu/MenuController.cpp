/*
 * Shows the app's side menu as a table and carries out the chosen row's action. One function
 * builds the ordered list of options, and the row count, cell contents and selection all look a
 * row up in that list by its index. Titles, icons and web addresses are worked out from the option
 * alone, with texts and hosts read from the bundle and legal links taken from the server's cached
 * settings when there are any. A tap goes from the table callback to a single switch, which pushes
 * a screen, presents one or hands over to the system.
 */
#include "Velmora/SideMenu/MenuController.hpp"

#include "Velmora/App/AppDelegate.hpp"
#include "Velmora/History/HistoryViewController.hpp"
#include "Velmora/Main/VLNavigationController.hpp"
#include "Velmora/Quiz/QuizInfo/Calmira.hpp"
#include "Velmora/Share/ShareManager.hpp"
#include "Velmora/Shared/HexColor.hpp"
#include "Velmora/Shared/ProductName.hpp"
#include "Velmora/Shared/SafeArea.hpp"
#include "Velmora/Shared/VLScreen.hpp"
#include "libs/legal/Interface/Localizable.hpp"
#include "system/bundle/Bundle.hpp"
#include "system/ui/Device.hpp"
#include "system/ui/NavigationBar.hpp"
#include "system/ui/Screen.hpp"
#include "system/ui/Storyboard.hpp"
#include "system/ui/graphics/NamedImage.hpp"

namespace velmora {

using namespace sys::ui;

namespace {

// A missing key becomes an empty string, so callers build their text without checking for it.
std::string info(const char* key) {
    return sys::Bundle::main().infoString(key).value_or("");
}

// Empty when there is no app delegate.
std::string appStoreID() {
    auto delegate = sharedAppDelegate();
    return delegate ? delegate->environment().buildSettings.appStoreID : std::string();
}

// An address that could not be parsed arrives as nullopt and is dropped without a message.
void openURL(const std::optional<sys::URL>& url) {
    if (url) {
        Application::shared().open(*url);
    }
}

} // namespace

void MenuController::registerStoryboard() {
    Storyboard::registerScene(storyboardName, "Menu", [] { return make<MenuController>(); });
    // The history scene is registered along with the menu because the history row instantiates it
    // by name.
    HistoryViewController::registerStoryboard();
}

// The position in this list is the row number in the table. The Calmira row is present only in
// some regions and shifts what follows: with it the list has 8 rows and row 4 is calmira, without
// it 7 and row 4 is pp. Code that handles a row should therefore look up its option here and not
// rely on fixed numbers.
std::vector<MenuController::Option> MenuController::options() {
    std::vector<Option> rows{Option::history, Option::help, Option::rate, Option::share};
    if (Calmira::isAvailableInRegion()) {
        rows.push_back(Option::calmira);
    }
    rows.insert(rows.end(), {Option::pp, Option::tos, Option::privacySettings});
    return rows;
}

std::string MenuController::title(Option option) {
    const auto localized = [](const char* key) { return sys::Bundle::main().localizedString(key); };
    switch (option) {
    case Option::history:
        return localized("historyMenu");
    case Option::help:
        return localized("helpMenu");
    case Option::rate:
        return localized("rateAppMenu");
    case Option::share:
        return localized("shareAppMenu");
    case Option::calmira:
        return localized("menu.calmira");
    case Option::pp:
        return "Privacy Policy";
    case Option::tos:
        return "Terms of Service";
    case Option::privacySettings:
        return torvlegal::Localizable::PrivacySettings::title();
    }
    // Reached only by a value outside the enum. The switch has no default, so compilers can warn
    // when a new option is left out.
    return {};
}

MenuItemCell::Icon MenuController::icon(Option option) {
    // Builds the normal and pressed image names from one stem: "History" gives icMenuHistoryNormal
    // and icMenuHistoryPressed. Images for a new stem must exist under both names.
    const auto pair = [](const std::string& name) {
        return MenuItemCell::Icon{"icMenu" + name + "Normal", "icMenu" + name + "Pressed"};
    };
    switch (option) {
    case Option::history:
        return pair("History");
    case Option::rate:
        return pair("Rate");
    case Option::share:
        return pair("Share");
    case Option::calmira:
        // The same image serves both states, so pressing does not swap the picture.
        return {"settingsIconCalmira", "settingsIconCalmira", true};
    case Option::help:
    case Option::pp:
    case Option::tos:
    case Option::privacySettings:
        return pair("Help");
    }
    return {};
}

// Meant for pp and tos: any option other than pp is treated as the terms. A cached server response
// takes precedence and its address is returned even if it does not parse; the address built from
// the bundle is used only when there is no delegate or no cached response.
std::optional<sys::URL> MenuController::legalURL(Option option) {
    const bool privacy = option == Option::pp;
    if (auto delegate = sharedAppDelegate()) {
        if (auto response = delegate->environment().wrapton.kestrin().cachedSetupResponse()) {
            const auto& special = response->settings.specialSettings;
            return sys::URL::fromString(privacy ? special.pnURL : special.tosURL);
        }
    }
    // For pp this gives https, the host from the bundle, /privacy.html, then ?app= with the store
    // id and &version=1.0.0. The two pages carry separate version numbers.
    return sys::URL::fromString("https://" + info("VLSupportSiteHost") +
                                (privacy ? "/privacy.html" : "/tos.html") + "?app=" + appStoreID() +
                                (privacy ? "&version=1.0.0" : "&version=1.1.0"));
}

void MenuController::viewDidLoad() {
    view()->setBackgroundColor(Color::black());
    navigationItem()->setTitle(info("CFBundleDisplayName"));
    tableView = make<TableView>(view()->bounds(), TableViewStyle::plain);
    tableView->setBackgroundColor(Color::clear());
    tableView->setRowHeight(56);
    // The identifier has to match the one used when dequeuing, and the cast in cellForRow relies
    // on this class.
    tableView->registerCellClass<MenuItemCell>(MenuItemCell::reuseIdentifier);
    tableView->setDataSource(this);
    tableView->setTableDelegate(this);
    view()->addSubview(tableView);
    if (auto navigation = navigationController()) {
        auto bar = navigation->navigationBar();
        // The handle is added on devices other than tablets.
        if (Device::current().userInterfaceIdiom() != UserInterfaceIdiom::pad) {
            auto handle = make<View>();
            // Half of the height of 4, which makes the ends of the bar fully round.
            handle->layer()->setCornerRadius(2);
            handle->setClipsToBounds(true);
            handle->setBackgroundColor(Color::sRGB(1, 1, 1, 0.3));
            handle->setAccessibilityIdentifier(grabHandleIdentifier);
            // Centres a 40 wide handle: in a bar 390 wide, midX is 195 and the handle runs from
            // 175 to 215.
            handle->setFrame({{bar->bounds().midX() - 20, 8}, {40, 4}});
            // Both side margins stretch alike, which keeps the handle centred when the bar changes
            // width.
            handle->setAutoresizingMask(flexibleLeftMargin | flexibleRightMargin);
            bar->addSubview(handle);
        }
        bar->setPrefersLargeTitles(true);
    }
}

void MenuController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // Lets the last row scroll 49 points clear of the table's bottom edge.
    tableView->setContentInset({0, 0, 49, 0});
    tableView->setBounces(true);
    // Asks for the options again on each appearance, so the rows follow a change in Calmira's
    // availability.
    tableView->reloadData();
}

void MenuController::viewWillLayoutSubviews() {
    // Set again before each layout of the subviews, so the table keeps within the safe area after
    // a rotation or a change of insets.
    tableView->setFrame(safeArea(*view()));
}

bool MenuController::prefersStatusBarHidden() const {
    // The bar shows only on screens of the X series class. Others hide it, including an 844 high
    // phone and tablets, for which the flag is false.
    return !VLScreen::current().iPhoneX_series;
}

long MenuController::numberOfRows(TableView&, long) {
    return static_cast<long>(options().size());
}

std::shared_ptr<TableViewCell> MenuController::cellForRow(TableView& table, const IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<MenuItemCell>(
        table.dequeueReusableCell(MenuItemCell::reuseIdentifier, path));
    // at() throws for an index past the end, so the list must be no shorter than it was when the
    // table counted its rows.
    const Option option = options().at(static_cast<std::size_t>(path.row()));
    cell->configure(title(option), icon(option));
    return cell;
}

void MenuController::didHighlightRow(TableView& table, const IndexPath& path) {
    // There may be no cell for the row, for instance when it is off screen; the cast then gives
    // null and nothing is changed.
    if (auto cell = std::dynamic_pointer_cast<MenuItemCell>(table.cellForRow(path))) {
        cell->showPressed(true);
    }
}

void MenuController::didUnhighlightRow(TableView& table, const IndexPath& path) {
    if (auto cell = std::dynamic_pointer_cast<MenuItemCell>(table.cellForRow(path))) {
        cell->showPressed(false);
    }
}

void MenuController::willDisplay(TableView&, TableViewCell& cell, const IndexPath&) {
    // The table's background is clear too, so the black of the controller's view shows through
    // each row.
    cell.setBackgroundColor(Color::clear());
}

void MenuController::didSelectRow(TableView& table, const IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<MenuItemCell>(table.cellForRow(path));
    // The title label goes along as the view the share action refers to. It is null when the row
    // has no cell.
    select(options().at(static_cast<std::size_t>(path.row())),
           cell ? std::shared_ptr<View>(cell->titleTxt) : nullptr);
}

void MenuController::select(Option option, const std::shared_ptr<View>& source) {
    // Keeps the controller alive during the call and supplies the presenter for sharing.
    auto self = sharedAs<MenuController>();
    switch (option) {
    case Option::history: {
        auto history = std::dynamic_pointer_cast<HistoryViewController>(
            Storyboard::named("History").instantiateViewController("History"));
        if (history && navigationController()) {
            // Asking for the view loads it, so the history screen's subviews exist before the
            // tablet layout is applied to them. Keep this call first.
            history->view();
            if (Device::current().userInterfaceIdiom() == UserInterfaceIdiom::pad) {
                history->applyTabletLayout();
            }
            navigationController()->pushViewController(history, true);
        }
        return;
    }
    case Option::help:
        // An empty support address still yields "mailto:" with no recipient.
        openURL(sys::URL::fromString("mailto:" + info("VLSupportEmailAddress")));
        return;
    case Option::rate: {
        const auto url =
            sys::URL::fromString("https://" + info("VLAppStoreWebHost") + "/us/app/" + productName +
                                 "/id" + appStoreID() + "?mt=8&action=write-review");
        // The system is asked first, and nothing happens on a device that has no way to open the
        // store page.
        if (url && Application::shared().canOpenURL(*url)) {
            Application::shared().open(*url);
        }
        return;
    }
    case Option::share:
        ShareManager::shared().shareApp(*self, source, [](bool, auto, auto) {});
        return;
    case Option::calmira:
        Calmira::open(Calmira::Source::settings);
        return;
    case Option::pp:
    case Option::tos:
        // The cached settings are looked up at the time of the tap, so a response that arrived
        // after the menu was shown is used.
        openURL(legalURL(option));
        return;
    case Option::privacySettings:
        if (auto delegate = sharedAppDelegate()) {
            // The callback receives the consent screen when it is finished and dismisses it. The
            // returned screen can be null, in which case nothing is presented.
            auto settings = delegate->environment().wrapton.legal().trackingConsent.showSettingsUI(
                [](const std::shared_ptr<ViewController>& screen) { screen->dismiss(true); });
            if (settings) {
                present(settings, true);
            }
        }
        return;
    }
}

void MenuController::close() {
    // Dismisses through the navigation controller, so the whole menu goes, including a history
    // screen pushed on top. Without a navigation controller the call does nothing.
    if (auto navigation = navigationController()) {
        navigation->dismiss(true);
    }
}

} // namespace velmora
