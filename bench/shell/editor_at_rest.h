#pragma once
// An editor's whole process on the display, waited for from outside: its
// window shown, and the process at rest (taking no processor).
#include <sys/types.h>

namespace corvelle::bench {

// The viewable window of `pid` once it shows, within `waitMs`; 0 when none
// showed or the process ended.
unsigned long ShownWindow(pid_t pid, int waitMs);

// Waits until the process has taken no processor time for `restMs`; false
// when it did not come to rest within `waitMs` or ended.
bool WaitForRest(pid_t pid, int waitMs, int restMs);

}  // namespace corvelle::bench
