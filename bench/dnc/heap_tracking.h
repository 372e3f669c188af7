#pragma once
// Heap use of the whole benchmark program (every new and delete is counted),
// to tell what an engine adds on top of its input.
#include <cstddef>

namespace corvelle::bench {

size_t HeapLiveBytes();
size_t HeapPeakBytes();
// Starts a new peak from the bytes live now.
void ResetHeapPeak();

}  // namespace corvelle::bench
