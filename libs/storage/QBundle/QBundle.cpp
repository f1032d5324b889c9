#include "libs/storage/QBundle/QBundle.hpp"

namespace qbundle {
namespace {

#ifdef NDEBUG
constexpr bool isDebugBuild = false;
#else
constexpr bool isDebugBuild = true;
#endif

// The receipt's contents are never read: a test-flight install keeps its receipt under the
// name "sandboxReceipt", an App Store install under another name, and a missing receipt
// location counts as the App Store.
QBundle::Environment environmentFromReceipt(const sys::Bundle& bundle) {
    const auto& receipt = bundle.appStoreReceiptURL();
    if (!receipt) {
        return QBundle::Environment::appStore;
    }
    std::filesystem::path last = receipt->filename();
    if (last.empty()) { // a trailing separator: the last component is the one before it
        last = receipt->parent_path().filename();
    }
    return last == "sandboxReceipt" ? QBundle::Environment::testFlight
                                    : QBundle::Environment::appStore;
}

} // namespace

std::string_view QBundle::rawValue(Environment environment) {
    switch (environment) {
    case Environment::debug:
        return "debug";
    case Environment::testFlight:
        return "testFlight";
    case Environment::appStore:
        return "appStore";
    }
    return "appStore";
}

std::optional<QBundle::Environment> QBundle::environmentFromRawValue(std::string_view rawValue) {
    for (const Environment environment :
         {Environment::debug, Environment::testFlight, Environment::appStore}) {
        if (QBundle::rawValue(environment) == rawValue) {
            return environment;
        }
    }
    return std::nullopt;
}

QBundle::QBundle(sys::Bundle appleBundle)
    : QBundle(std::move(appleBundle), isDebugBuild) {}

QBundle::QBundle(sys::Bundle appleBundle, bool debugBuild)
    : appleBundle_(std::move(appleBundle))
    , infoDictionary_(appleBundle_.infoDictionary().value_or(sys::Bundle::InfoDictionary{}))
    , environment_(debugBuild ? Environment::debug : environmentFromReceipt(appleBundle_)) {}

std::optional<std::string> QBundle::version() const {
    return text("CFBundleShortVersionString");
}

std::optional<std::string> QBundle::build() const {
    return text("CFBundleVersion");
}

std::optional<std::string> QBundle::displayName() const {
    return text("CFBundleDisplayName");
}

std::optional<std::string> QBundle::text(const std::string& key) const {
    const auto found = infoDictionary_.find(key);
    if (found == infoDictionary_.end() || !found->second.is_string()) {
        return std::nullopt;
    }
    return found->second.get<std::string>();
}

} // namespace qbundle
