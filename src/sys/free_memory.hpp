#pragma once
// Handing freed heap memory back to the system. Memory freed by worker threads stays in their allocator arenas,
// where the main thread's later allocations do not reuse it; after a large release the resident size would
// otherwise keep it until the process ends.

namespace varkle::sys {

// Returns the free pages of every allocator arena to the system, where the C library can.
void return_free_memory() noexcept;

}  // namespace varkle::sys
