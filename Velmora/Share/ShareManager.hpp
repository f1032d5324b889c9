// The one entry for sharing pictures: a share-sheet manager worded for a solved problem and one
// worded for the app, both kept for the process.
#pragma once

#include "Velmora/Share/OrmelShareManager.hpp"

#include <functional>
#include <memory>

namespace velmora {

class ShareManager {
public:
    /// The product's web page, named in the shared texts.
    static constexpr const char* productPageAddress = "https://ardeno.velmora.invalid/";

    static ShareManager& shared();

    /// Shares the app's picture from `presenter`, pointing at `sender` on a tablet.
    void shareApp(sys::ui::ViewController& presenter, const std::shared_ptr<sys::ui::View>& sender,
                  OrmelShareManager::Completion completion);

    OrmelShareManager solutionShareManager;
    OrmelShareManager appShareManager;

private:
    ShareManager();
};

/// The picture shared with the app.
std::shared_ptr<const sys::ui::Image> appSharingImage();

} // namespace velmora
