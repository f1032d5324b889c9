#include "Velmora/Wirelet/AppWirelet.hpp"

namespace velmora {

namespace {

sys::Task<> startedAtOnce() {
    co_return;
}

} // namespace

AppWirelet AppWirelet::placeholder() {
    return {[] {}, [] { return startedAtOnce(); }, [](const std::string&) {}};
}

} // namespace velmora
