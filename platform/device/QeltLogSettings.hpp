// The Qelt kit's logging switch, of the same shape as the platform logger's and independent of
// it. Nothing reads it yet.
#pragma once

#include "platform/device/LogSettings.hpp"

namespace qelt {

class QeltLogSettings : public tilvane::LogSettings<QeltLogSettings> {};

} // namespace qelt
