#pragma once
// Keeps a mapped file from killing the process when it shrinks under it.
//
// A page of a file mapping that lies beyond the file's end (another program
// truncated or rewrote the file while it was mapped, or the disk failed to
// read it) raises SIGBUS on access, and SIGBUS ends the process: in the
// editor, with every unsaved document. Inside a guarded range the guard
// puts a page of zeros where the missing page was instead, so the access
// goes on and reads NUL bytes, and notes that the range was cut. Faults
// outside every guarded range go to whatever handled SIGBUS before.
#include <cstddef>

namespace corvelle::platform {

// A slot of the guard for one mapping; -1 when every slot is taken (the
// range then stays unguarded, and the caller should not map it).
int GuardMappedRange(const void* begin, std::size_t bytes);
// Ends the guard of the slot before the range is unmapped.
void UnguardMappedRange(int slot);
// True when a page of the slot's range had to be replaced by zeros.
bool MappedRangeWasCut(int slot);

}  // namespace corvelle::platform
