// The heap a benchmark program holds, counted by its own operator new and delete (HeapPeak.cpp):
// the bytes of live blocks, as the allocator gives them, and the most held since a restart.
#pragma once

#include <cstddef>

namespace bench::layout {

/// Bytes held now.
std::size_t heapHeld();
/// Starts a new peak from what is held now.
void restartHeapPeak();
/// The most held at once since the last restart.
std::size_t heapPeak();

} // namespace bench::layout
