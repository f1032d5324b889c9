/*
 * Builds the two experiments menus and the alerts their actions answer with. For each menu one
 * client is made and shared by its apply action and its screen, so picks made on the screen are
 * the ones the action sends. The segmentation actions go round the client and call the request
 * functions of the tools directly. Failures of a request are caught inside the action tasks and
 * become alerts.
 */
#include "libs/backend/Implementation/SecretMenu/Experiments/ExperimentsMenuItems.hpp"

#include "libs/backend/Implementation/SecretMenu/Experiments/ExperimentsView.hpp"
#include "libs/backend/Implementation/SecretMenu/PlainContent.hpp"
#include "libs/diagnostics/ErrorCode.hpp"

namespace kestrin {
namespace {

using secretmenu::SecretMenuAlert;
using secretmenu::SecretMenuItem;
using AlertTask = SecretMenuItem::AlertTask;

// The parameters are taken by value because the coroutine frame has to own them while the request
// runs, after the closure that started it has returned. An exception from the client is kept and
// turned into the failure alert after the catch block, so it does not reach the menu.
AlertTask apply(std::shared_ptr<ExperimentsClient> client, lurkwell::Lurkwell lurkwell) {
    std::exception_ptr failure;
    bool sent = false;
    try {
        sent = co_await client->applyChanges();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        co_return experimentsFailureAlert(failure);
    }
    co_return sent ? experimentsSuccessAlert(lurkwell) : experimentsNothingChangedAlert();
}

// Runs either exclusion request and reports it like apply, but without a nothing-changed answer:
// the request is sent on each tap, whatever the picks are.
AlertTask segmentation(std::function<sys::Task<void>()> request, lurkwell::Lurkwell lurkwell) {
    std::exception_ptr failure;
    try {
        co_await request();
    } catch (...) {
        failure = std::current_exception();
    }
    co_return failure ? experimentsFailureAlert(failure) : experimentsSuccessAlert(lurkwell);
}

SecretMenuItem applyItem(std::shared_ptr<ExperimentsClient> client,
                         const lurkwell::Lurkwell& lurkwell) {
    return SecretMenuItem::Action{plainContent("Apply changes"), true,
                                  [client, lurkwell] { return apply(client, lurkwell); }};
}

SecretMenuItem segmentationItem(std::string title, std::function<sys::Task<void>()> request,
                                const lurkwell::Lurkwell& lurkwell) {
    return SecretMenuItem::Action{plainContent(std::move(title)), true,
                                  [request, lurkwell] { return segmentation(request, lurkwell); }};
}

// The custom view of the client's experiments screen. The view model is made on the first
// drawing and kept by the item, one per client, so a screen drawn again keeps its picks.
SecretMenuItem screenItem(std::shared_ptr<ExperimentsClient> client, lurkwell::Lurkwell lurkwell) {
    // The outer pointer is a slot that copies of the closure share. The first drawing fills it
    // through whichever copy runs, and the others then find the same model; a model pointer
    // captured directly would start out empty in each copy.
    auto viewModel = std::make_shared<std::shared_ptr<ExperimentsViewModel>>();
    return SecretMenuItem::CustomView{[client, lurkwell, viewModel] {
        if (!*viewModel) {
            *viewModel = ExperimentsViewModel::make(client, lurkwell);
        }
        return secretmenu::AnyView(experimentsScreen(*viewModel));
    }};
}

sys::Task<std::vector<SecretMenuItem>>
experimentsChildren(std::shared_ptr<const ExperimentsTools> tools, SecretMenuItem apply,
                    SecretMenuItem disable, SecretMenuItem screen) {
    // The nested menu is built again, with a new client, each time the children are asked for, so
    // picks made under it last as long as that one list. The other three items were built once
    // with the parent and keep their client.
    co_return std::vector<SecretMenuItem>{allExperimentsMenuItem(tools), apply, disable, screen};
}

sys::Task<std::vector<SecretMenuItem>> ready(std::vector<SecretMenuItem> items) {
    co_return items;
}

} // namespace

SecretMenuAlert experimentsSuccessAlert(const lurkwell::Lurkwell& lurkwell) {
    return SecretMenuAlert{
        "The operation was successful",
        std::nullopt,
        {SecretMenuAlert::Action{"Crash 💥", SecretMenuAlert::Action::Style::default_,
                                 [lurkwell](const auto&) {
                                     lurkwell.waitForEventsPersistenceAndCrash(
                                         "Crash the app from SecretMenu to update experiment "
                                         "settings",
                                         "Kestrin/Implementation/SecretMenu/Experiments/"
                                         "SM+Experiments",
                                         __LINE__);
                                 }}},
        {},
    };
}

SecretMenuAlert experimentsFailureAlert(const std::exception_ptr& error) {
    return SecretMenuAlert{
        "The operation failed " + lurkwell::errorDescription(error),
        std::nullopt,
        {SecretMenuAlert::Action{"Crash 💥", SecretMenuAlert::Action::Style::cancel,
                                 [](const auto&) {}}},
        {},
    };
}

SecretMenuAlert experimentsNothingChangedAlert() {
    return SecretMenuAlert{"Nothing changed",
                           "No segment was picked, so nothing was sent.",
                           {SecretMenuAlert::Action::ok},
                           {}};
}

sys::ui::declarative::ViewValue experimentsScreen(std::shared_ptr<ExperimentsViewModel> viewModel) {
    namespace ui = sys::ui::declarative;
    // The model is put into the environment around the reader and taken out again inside it.
    // ExperimentsView is a temporary that lives just for the body() call, so what body() returns
    // must not refer back to it.
    return ui::ViewValue::environmentReader([](const ui::Environment& environment) {
               return ExperimentsView{environment.presentationMode(),
                                      environment.object<ExperimentsViewModel>()}
                   .body();
           })
        .environmentObject(std::move(viewModel));
}

SecretMenuItem experimentsMenuItem(std::shared_ptr<const ExperimentsTools> tools) {
    const auto client = tools->makeClient("/v2/secret/experiments");
    const SecretMenuItem apply = applyItem(client, tools->lurkwell);
    const SecretMenuItem disable = segmentationItem(
        "Disable segmentation in all experiments", tools->excludeFromSegmentation, tools->lurkwell);
    const SecretMenuItem screen = screenItem(client, tools->lurkwell);
    return SecretMenuItem::Menu{plainContent("Experiments", "🧪"), [tools, apply, disable, screen] {
                                    return experimentsChildren(tools, apply, disable, screen);
                                }};
}

SecretMenuItem allExperimentsMenuItem(std::shared_ptr<const ExperimentsTools> tools) {
    const auto client = tools->makeClient("/v2/secret/all-experiments");
    // Built once per call and captured, so opening the returned menu repeatedly gives the same
    // items and the same view model.
    const std::vector<SecretMenuItem> children{
        applyItem(client, tools->lurkwell),
        segmentationItem("Disable segmentation in all experiments", tools->excludeFromSegmentation,
                         tools->lurkwell),
        segmentationItem("Enable segmentation", tools->includeInSegmentation, tools->lurkwell),
        screenItem(client, tools->lurkwell),
    };
    return SecretMenuItem::Menu{plainContent("All Experiments"),
                                [children] { return ready(children); }};
}

} // namespace kestrin
