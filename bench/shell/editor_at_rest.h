#pragma once
// An editor's whole process on the display, waited for from outside: its
// window shown, and the process at rest (taking no processor).
#include <sys/types.h>

#include <string>

namespace corvelle::bench {

// The viewable window of `pid` once it shows, within `waitMs`; 0 when none
// showed or the process ended.
unsigned long ShownWindow(pid_t pid, int waitMs);

// Waits until the process has taken no processor time for `restMs`; false
// when it did not come to rest within `waitMs` or ended.
bool WaitForRest(pid_t pid, int waitMs, int restMs);

class WindowTyping;

// Why `program`, started as `pid` with its window `window` and the typing
// into it, cannot take keys yet: no window, no X extensions, or not at rest
// within `waitMs`; empty when it can.
std::string NotReadyForKeys(const std::string& program, pid_t pid, unsigned long window,
                            const WindowTyping& typing, int waitMs, int restMs);

}  // namespace corvelle::bench
