/*
 * Finds the legal module's resource folder on disk and keeps the opened bundle for the whole
 * process: the accessor lists the folders to try, and the search opens the first one that fits.
 */
#include "libs/legal/Interface/ResourceBundle.hpp"

#include "system/foundation/Locale.hpp"
#include "system/runtime/Fatal.hpp"

#include <array>

namespace torvlegal {

sys::Bundle locateResourceBundle(std::span<const std::filesystem::path> candidates) {
    for (const std::filesystem::path& candidate : candidates) {
        const std::filesystem::path folder = candidate / resourceBundleName;
        std::error_code error;
        // An empty candidate would leave a bare relative name, resolved against the working
        // directory, so it is skipped. The error_code overload makes a path that cannot be
        // examined count as absent instead of throwing.
        if (!candidate.empty() && std::filesystem::is_directory(folder, error)) {
            return sys::Bundle::at(folder, std::nullopt,
                                   sys::Locale::current().languageCode().value_or("en"));
        }
    }
    sys::fatal("unable to find bundle named TorvLegal_TorvLegal");
}

const sys::Bundle& legalResourceBundle() {
    // Initialised once, on the first call, even with several threads calling; the language chosen
    // then stays until the process ends.
    static const sys::Bundle bundle = [] {
        const std::filesystem::path mainFolder = sys::Bundle::main().bundlePath();
        // The main bundle's resource folder and its own folder are one folder here.
        const std::array<std::filesystem::path, 3> candidates{
            mainFolder, std::filesystem::path(VELMORA_LEGAL_RESOURCES_DIR), mainFolder};
        return locateResourceBundle(candidates);
    }();
    return bundle;
}

} // namespace torvlegal
