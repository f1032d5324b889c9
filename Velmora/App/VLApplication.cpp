/*
 * Makes the platform create its application object as a `VLApplication`.
 */
#include "Velmora/App/VLApplication.hpp"

namespace velmora {

void VLApplication::makePrincipalClass() {
    sys::ui::Application::setPrincipalClass([] { return std::make_unique<VLApplication>(); });
}

} // namespace velmora
