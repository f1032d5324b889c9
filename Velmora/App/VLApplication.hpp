// The process's application class: the platform's application with nothing of its own.
#pragma once

#include "system/ui/Application.hpp"

namespace velmora {

class VLApplication : public sys::ui::Application {
public:
    // Names this class as the one the application object is made of; the process entry does so
    // before anything uses the application.
    static void makePrincipalClass();
};

} // namespace velmora
