// The customer-support client's key in the dependency registry, "customerSupport": previews get
// the no-op client, tests the failing one; there is no live value (the bootstrap builds it).
#pragma once

#include "libs/support/Interface/CustomerSupport.hpp"

namespace customersupport {

struct CustomerSupportKey {
    using Value = CustomerSupport;
    static constexpr const char* name = "customerSupport";
    static CustomerSupport testValue() { return CustomerSupport::failing(); }
    static CustomerSupport previewValue() { return CustomerSupport::noop(); }
};

} // namespace customersupport
