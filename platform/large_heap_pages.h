#pragma once
// Big programs make the editor's text and style buffers hundreds of megabytes;
// on small memory pages most of their first use is the kernel handing out
// pages. A program may arrive in any way once the editor runs (the command
// line, File > Open, Open Related, a second start's hand-over, a DNC
// receive), so every run takes the heap a big program needs, decided once
// at start for the whole run.
//
// What large pages need:
// - the kernel's transparent huge pages on: "always" or "madvise" in
//   /sys/kernel/mm/transparent_hugepage/enabled ("never" leaves the heap on
//   small pages);
// - for "madvise", the C library (glibc 2.35 or later) told before the
//   process starts, by the tunable glibc.malloc.hugetlb=1 in
//   GLIBC_TUNABLES: it cannot be told later. So the program starts itself
//   again once, told so, and then puts back the environment it was given:
//   programs it runs later see the caller's environment unchanged;
// - free memory the kernel can make into 2 MB pages: where it has none the
//   heap simply stays on small pages.
namespace corvelle::platform {

// Call first thing in main(), in every run. Returns at once unless the
// kernel's setting is "madvise", where the caller chose the heap's
// page setting himself, or on the second start; otherwise does not return
// unless the new start fails, in which case the program goes on as it is
// (about 30 ms of a start, the libraries loaded a second time).
//
// Whichever way it returns, every thread then takes its memory from the one
// heap (unless the caller set the number of heaps himself): the passes that
// read a big program's path on several threads free megabytes of scratch
// each, which a heap of a thread's own keeps for good, where the one heap
// gives it back to the system.
void StartWithBigProgramHeap();

}  // namespace corvelle::platform
