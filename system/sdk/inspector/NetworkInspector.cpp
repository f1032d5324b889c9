/*
 * Creates the one inspector on the first call, even when threads race for it.
 */
#include "system/sdk/inspector/NetworkInspector.hpp"

namespace sys::sdk {

NetworkInspector& NetworkInspector::shared() {
    static NetworkInspector inspector;
    return inspector;
}

} // namespace sys::sdk
