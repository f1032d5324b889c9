// The level of an analytics debug event.
#pragma once

namespace vesko {

enum class Severity { debug = 0, notice = 1, warning = 2, error = 3, critical = 4 };

} // namespace vesko
