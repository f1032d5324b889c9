// Where the identifier manager reads the two platform identifiers.
#pragma once

#include "system/foundation/UUID.hpp"
#include "system/privacy/DeviceIdentifiers.hpp"

#include <optional>

namespace torvportello {

class IDFAProvider {
public:
    virtual ~IDFAProvider() = default;
    // All zeros while tracking is not authorised.
    virtual sys::UUID advertisingIdentifier() const = 0;
};

class IdentifierForVendorProvider {
public:
    virtual ~IdentifierForVendorProvider() = default;
    // Read on the main thread.
    virtual std::optional<sys::UUID> identifierForVendor() const = 0;
};

// Both, from the platform's device identifiers. They must outlive the provider.
class DeviceIdentifiersProvider : public IDFAProvider, public IdentifierForVendorProvider {
public:
    explicit DeviceIdentifiersProvider(const sys::privacy::DeviceIdentifiers& identifiers =
                                           sys::privacy::DeviceIdentifiers::shared())
        : identifiers_(identifiers) {}

    sys::UUID advertisingIdentifier() const override {
        return identifiers_.advertisingIdentifier();
    }
    std::optional<sys::UUID> identifierForVendor() const override {
        return identifiers_.identifierForVendor();
    }

private:
    const sys::privacy::DeviceIdentifiers& identifiers_;
};

} // namespace torvportello
