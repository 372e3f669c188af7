#pragma once
// Big programs make the editor's text and style buffers hundreds of megabytes;
// on small memory pages most of their first use is the kernel handing out
// pages. The C library puts its heap on large pages only when told so before
// the process starts, so the program starts itself again once, told so, and
// then puts back the environment it was given: programs it runs later see
// the caller's environment unchanged.
namespace corvelle::platform {

// Programs from this size up open faster on large pages than the restart
// costs (about 30 ms, the libraries loaded a second time).
inline constexpr long long kLargeHeapPagesFrom = 16LL * 1024 * 1024;

// Whether an argument that is no switch names a file of kLargeHeapPagesFrom
// bytes or more.
bool NamesALargeFile(int argc, const char* const* argv);

// Call first thing in main(). Returns at once where large pages are switched
// off in the kernel, where the caller chose the heap's page setting himself,
// or on the second start; otherwise does not return unless the new start
// fails, in which case the program goes on as it is.
//
// Whichever way it returns, every thread then takes its memory from the one
// heap (unless the caller set the number of heaps himself): the passes that read a big program's
// path on several threads free megabytes of scratch each, which a heap of a thread's own keeps for
// good, where the one heap gives it back to the system.
void StartWithBigProgramHeap();

}  // namespace corvelle::platform
