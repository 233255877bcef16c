// Resolver behind the generated entry points of the lazily loaded libraries
// (cmake/lazy-stubs.sh): loads a library on the first call into it and puts the
// function's address in its slot, so later calls jump straight there.

#include <dlfcn.h>
#include <pthread.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Laid out by the generated assembly.
struct LazyLibrary {
    const char* soname;
    void** slots;
    const char* names;
    const std::uint32_t* offsets;
    std::uint64_t count;
    void* handle;
};

// Recursive: a library's constructors may call into another lazy library.
pthread_mutex_t resolveLock = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;

[[noreturn]] void fail(const char* what, const char* name, const char* detail)
{
    std::fprintf(stderr, "brimora: %s %s: %s\n", what, name, detail ? detail : "unknown error");
    std::abort();
}

} // namespace

extern "C" __attribute__((visibility("hidden"))) void* brimora_lazy_resolve(LazyLibrary* library,
                                                                           std::uint32_t index)
{
    pthread_mutex_lock(&resolveLock);
    void* address = __atomic_load_n(&library->slots[index], __ATOMIC_ACQUIRE);
    if (!address) {
        if (!library->handle) {
            // As if linked: lazy binding, symbols visible to libraries loaded later.
            library->handle = dlopen(library->soname, RTLD_LAZY | RTLD_GLOBAL);
            if (!library->handle)
                fail("cannot load", library->soname, dlerror());
        }
        const char* name = library->names + library->offsets[index];
        address = dlsym(library->handle, name);
        if (!address)
            fail("cannot find", name, dlerror());
        __atomic_store_n(&library->slots[index], address, __ATOMIC_RELEASE);
    }
    pthread_mutex_unlock(&resolveLock);
    return address;
}
