// Loaded into the program ahead of the C library (LD_PRELOAD): threads cannot be started, as when the memory for their
// stacks or the number of threads allowed has run out. VARKLE_THREAD_STARTS_ALLOWED (a count, 0 when unset) lets
// that many starts through first, so that the refusal can meet each start in turn.

#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <pthread.h>
#include <stdlib.h>

typedef int (*Create)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

static long starts_allowed(void) {
    const char* text = getenv("VARKLE_THREAD_STARTS_ALLOWED");
    return text == NULL ? 0 : strtol(text, NULL, 10);
}

int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*), void* argument) {
    static long started = 0;
    if (__atomic_fetch_add(&started, 1, __ATOMIC_SEQ_CST) >= starts_allowed()) return EAGAIN;
    Create create = (Create)dlsym(RTLD_NEXT, "pthread_create");
    if (create == NULL) return EAGAIN;
    return create(thread, attributes, start, argument);
}
