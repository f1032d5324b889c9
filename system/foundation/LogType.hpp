// Stands for the platform log's message types.
#pragma once

namespace sys {

enum class LogType { debug, info, error, fault };

} // namespace sys
