// Stands for the state-management kit's cancellable: the handle that keeps a subscription. The
// kit hands out the publisher framework's own token, as the platform's does.
#pragma once

#include "system/publishers/Cancellable.hpp"

namespace sys::store {

using Cancellable = sys::publishers::Cancellable;

} // namespace sys::store
