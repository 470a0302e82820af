#pragma once

namespace sys {

// Large blocks freed and taken again (a big result read anew, a PDF's page
// buffers) stay in the heap instead of going back to the system, where each
// new taking faults every page in again: a process keeps up to 256 MB it
// freed. Set once for the whole program; no-op outside glibc.
void KeepFreedMemory();

} // namespace sys
