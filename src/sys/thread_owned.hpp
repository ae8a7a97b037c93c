#pragma once
// One object per thread, made on the thread's first use and destroyed when the thread ends. A `thread_local`
// object with a destructor does the same, but the C library registers that destructor on first use with an
// allocation whose failure it cannot report: when memory runs out there, the process aborts instead of saying
// "out of memory". A thread key's destructor needs no allocation, and making the object fails with
// std::bad_alloc like any other allocation. The object of the main thread is left to the end of the process.

#include <pthread.h>

#include <memory>
#include <new>

namespace varkle::sys {

template <typename T>
class ThreadOwned {
public:
    ThreadOwned() {
        if (pthread_key_create(&key_, [](void* object) { delete static_cast<T*>(object); }) != 0) {
            throw std::bad_alloc();
        }
    }
    ThreadOwned(const ThreadOwned&) = delete;
    ThreadOwned& operator=(const ThreadOwned&) = delete;
    // Owners are function-local statics that live as long as the process: the key is never deleted, so a thread
    // that ends during exit still finds its destructor.
    ~ThreadOwned() = default;

    T& get() {
        if (void* object = pthread_getspecific(key_)) return *static_cast<T*>(object);
        auto made = std::make_unique<T>();
        if (pthread_setspecific(key_, made.get()) != 0) throw std::bad_alloc();
        return *made.release();
    }

private:
    pthread_key_t key_{};
};

}  // namespace varkle::sys
