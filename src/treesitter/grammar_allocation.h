/* Included first in the grammars' own C sources. Their scanners allocate with the C library's functions and use
   the result unchecked; through the runtime's allocation functions instead (set by the program to end the check
   with its out-of-memory message when memory runs out), a failed allocation is never used. */
#include <stdlib.h>

extern void* (*ts_current_calloc)(size_t count, size_t size);
#define calloc(count, size) ts_current_calloc(count, size)
