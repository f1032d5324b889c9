// The three readers of the app's store receipt need one field, the original application version
// (the build number of the version the user first obtained), and a refresh of the receipt.
#pragma once

#include "system/bundle/Bundle.hpp"
#include "system/runtime/Task.hpp"

#include <optional>
#include <string>

namespace wrapton {

// True unless the bundle's receipt location ends in "sandboxReceipt" (a test-flight install);
// no receipt location counts as production. The receipt's contents are not read.
bool isProductionEnvironment(const sys::Bundle& bundle = sys::Bundle::main());

// The original application version of the bundle's receipt; none when there is no receipt, it
// does not verify against the store's certificate, does not parse or lacks the field.
std::optional<std::string> originalApplicationVersion(const sys::Bundle& bundle);

// Asks the store for a new receipt; true when the refresh completed without an error.
sys::Task<bool> refreshReceipt(const sys::Bundle& bundle);

} // namespace wrapton
