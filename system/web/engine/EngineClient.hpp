// What the engine side of a web view reports to the view it serves, each call on the main loop.
// The web view implements it, so the engine knows the view only through these calls. Internal to
// system/web.
#pragma once

#include "system/foundation/URL.hpp"
#include "system/ui/Image.hpp"
#include "system/ui/geometry/Point.hpp"
#include "system/ui/geometry/Size.hpp"
#include "system/web/NavigationDelegate.hpp"
#include "system/web/ScriptMessage.hpp"
#include "system/web/ScriptResult.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace sys::web::detail {

class EngineClient {
public:
    virtual void engineURLChanged(std::optional<URL> url) = 0;
    // The engine waits for `answerPolicy(id, …)`.
    virtual void engineDecidePolicy(std::uint64_t id, const NavigationAction& action) = 0;
    virtual void engineLoadFinished(std::optional<sys::ui::Image> snapshot) = 0;
    virtual void engineLoadFailed(const std::string& error) = 0;
    virtual void engineEvaluated(std::uint64_t id, const ScriptResult& result) = 0;
    virtual void engineSnapshotTaken(std::uint64_t id, std::optional<sys::ui::Image> snapshot) = 0;
    virtual void engineMessage(ScriptMessage message) = 0;
    virtual void engineScrolled(sys::ui::Point offset, sys::ui::Size contentSize) = 0;

protected:
    ~EngineClient() = default;
};

} // namespace sys::web::detail
