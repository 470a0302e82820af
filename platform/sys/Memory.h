#pragma once

namespace sys {

// Large blocks freed and taken again (a big result read anew, a PDF's page
// buffers) stay in the heap instead of going back to the system, where each
// new taking faults every page in again: a process keeps up to 256 MB it
// freed. Set once for the whole program; no-op outside glibc, and once
// ReturnFreedMemory was called.
void KeepFreedMemory();

// For a program that runs all day (the till): what it frees goes back to the
// system, whatever KeepFreedMemory set before or is asked later; one broad
// search would otherwise leave its rows' memory with the process until it
// ends.
void ReturnFreedMemory();

// After a big result's rows are let go: in a program that called
// ReturnFreedMemory, every free page goes back now (glibc itself returns
// only the top of its heap, and a row set's pages lie below what came after).
// No-op otherwise.
void GiveBackFreedMemory();

} // namespace sys
