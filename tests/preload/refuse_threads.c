// Loaded into the program ahead of the C library (LD_PRELOAD): no thread can be started, as when the memory for its
// stack or the number of threads allowed has run out.

#include <errno.h>
#include <pthread.h>

int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*), void* argument) {
    (void)thread;
    (void)attributes;
    (void)start;
    (void)argument;
    return EAGAIN;
}
