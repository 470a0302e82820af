#include "platform/sys/Memory.h"

#include <atomic>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace sys {

namespace {
std::atomic<bool> devuelve{false};   // estado: proceso: set once by a program that runs all day
std::atomic<bool> retenida{false};   // estado: proceso: the thresholds KeepFreedMemory set
}

void KeepFreedMemory()
{
#ifdef __GLIBC__
    if (devuelve.load())
        return;
    // a static's initialisation runs once even when two threads get here;
    // blocks up to 32 MB come from the heap, the top of glibc's own adjustment
    [[maybe_unused]] static const bool set = [] {
        retenida.store(true);
        return mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024) && mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    }();
#endif
}

void ReturnFreedMemory()
{
#ifdef __GLIBC__
    devuelve.store(true);
    if (retenida.load()) {
        // glibc's starting values, and what is held free now given back
        mallopt(M_TRIM_THRESHOLD, 128 * 1024);
        mallopt(M_MMAP_THRESHOLD, 128 * 1024);
        malloc_trim(0);
    }
#endif
}

void GiveBackFreedMemory()
{
#ifdef __GLIBC__
    if (devuelve.load())
        malloc_trim(0);
#endif
}

} // namespace sys
