// The staff's experiments items: "🧪 Experiments" over "/v2/secret/experiments" with a nested
// "All Experiments" over "/v2/secret/all-experiments", each with its apply and segmentation
// actions and the experiments screen of its client. Every action answers with an alert; the
// success alert's button ends the app.
#pragma once

#include "libs/backend/Implementation/SecretMenu/Experiments/ExperimentsClient.hpp"
#include "libs/backend/Implementation/SecretMenu/Experiments/ExperimentsViewModel.hpp"
#include "libs/diagnostics/Lurkwell.hpp"
#include "libs/staff_menu/Interface/SecretMenuItem.hpp"
#include "system/ui/declarative/ViewValue.hpp"

#include <functional>
#include <memory>
#include <string>

namespace kestrin {

// What the experiments items need of the backend client.
struct ExperimentsTools {
    // A client of the backend's staff catalogue at the path.
    std::function<std::shared_ptr<ExperimentsClient>(const std::string& experimentsPath)>
        makeClient;
    std::function<sys::Task<void>()> excludeFromSegmentation;
    std::function<sys::Task<void>()> includeInSegmentation;
    // The backend client's diagnostics client; the crash button waits for it to store events.
    lurkwell::Lurkwell lurkwell;

    template <class AppSettings>
    static std::shared_ptr<const ExperimentsTools>
    make(Kestrin<AppSettings> kestrin, std::shared_ptr<StateManager<AppSettings>> stateManager,
         lurkwell::Lurkwell lurkwell) {
        return std::make_shared<const ExperimentsTools>(ExperimentsTools{
            [kestrin, stateManager](const std::string& path) {
                return ExperimentsClient::make(kestrin, stateManager, path);
            },
            [kestrin] { return kestrin::excludeFromSegmentation(kestrin); },
            [kestrin] { return kestrin::includeInSegmentation(kestrin); },
            std::move(lurkwell),
        });
    }
};

// "The operation was successful" with "Crash 💥", which ends the app once the diagnostics
// events are stored.
secretmenu::SecretMenuAlert experimentsSuccessAlert(const lurkwell::Lurkwell& lurkwell);
// "The operation failed " and the error's description, with a "Crash 💥" that only closes it.
secretmenu::SecretMenuAlert experimentsFailureAlert(const std::exception_ptr& error);
// An apply with no pick: nothing was sent, and there is nothing to restart for.
secretmenu::SecretMenuAlert experimentsNothingChangedAlert();

// The experiments screen over the view model: an `ExperimentsView` that reads the presentation
// mode of the screen showing it and whose screen follows the view model's changes.
sys::ui::declarative::ViewValue experimentsScreen(std::shared_ptr<ExperimentsViewModel> viewModel);

secretmenu::SecretMenuItem experimentsMenuItem(std::shared_ptr<const ExperimentsTools> tools);
secretmenu::SecretMenuItem allExperimentsMenuItem(std::shared_ptr<const ExperimentsTools> tools);

} // namespace kestrin
