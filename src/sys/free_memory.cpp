/*
 * On glibc, trims free heap pages back to the system; elsewhere, does nothing.
 */
#include "sys/free_memory.hpp"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace varkle::sys {

void return_free_memory() noexcept {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace varkle::sys
