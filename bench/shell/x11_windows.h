#pragma once
// Other processes' windows on the X display.

namespace corvelle::bench {

// The viewable top-level window of process `pid`, or 0.
unsigned long ProcessWindow(long pid);

// True when a window of process `pid` is viewable on the display.
bool ProcessWindowViewable(long pid);

}  // namespace corvelle::bench
