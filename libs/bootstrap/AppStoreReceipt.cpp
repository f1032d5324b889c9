/*
 * Answers questions about the app's store receipt from the receipt location the bundle reports,
 * and wraps the store's callback-style refresh in a task that can be awaited.
 */
#include "libs/bootstrap/AppStoreReceipt.hpp"

#include "libs/storage/QBundle/QBundle.hpp"
#include "system/runtime/Promise.hpp"
#include "system/store/AppStore.hpp"
#include "system/store/ReceiptReader.hpp"

namespace wrapton {

bool isProductionEnvironment(const sys::Bundle& bundle) {
    // The bundle facts tell a test-flight install by the receipt's name alone.
    return qbundle::QBundle(bundle, false).environment() !=
           qbundle::QBundle::Environment::testFlight;
}

std::optional<std::string> originalApplicationVersion(const sys::Bundle& bundle) {
    const auto& receipt = bundle.appStoreReceiptURL();
    if (!receipt) {
        return std::nullopt;
    }
    // Only a ReceiptError becomes "no version"; an exception of another type passes through to the
    // caller.
    try {
        return sys::store::ReceiptReader::originalApplicationVersion(
            *receipt, sys::store::AppStore::shared().trustedCertificatePEM());
    } catch (const sys::store::ReceiptError&) {
        return std::nullopt;
    }
}

sys::Task<bool> refreshReceipt(const sys::Bundle& bundle) {
    const auto receiptLocation = bundle.appStoreReceiptURL();
    co_return co_await sys::withContinuation<bool>([receiptLocation](sys::Promise<bool> promise) {
        sys::store::AppStore::shared().refreshReceipt(
            receiptLocation, [promise](std::optional<std::string> error) mutable {
                // The callback's optional holds the error text: nullopt resolves the task to true,
                // a text resolves it to false and is dropped.
                promise.resolve(!error.has_value());
            });
    });
}

} // namespace wrapton
