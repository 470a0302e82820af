#include "platform/sys/Memory.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace sys {

void KeepFreedMemory()
{
#ifdef __GLIBC__
    // a static's initialisation runs once even when two threads get here;
    // blocks up to 32 MB come from the heap, the top of glibc's own adjustment
    [[maybe_unused]] static const bool set =
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024) && mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
#endif
}

} // namespace sys
