#pragma once
// The top-level windows of another process on the X display, and closing one
// of them as a window manager would (WM_DELETE_WINDOW).
#include <string>
#include <vector>

namespace corvelle::testing {

struct TopWindow {
  unsigned long id = 0;
  std::string title;
  bool viewable = false;
};

// False when no X display can be opened.
bool HaveDisplay();
// The top-level windows of process `pid`.
std::vector<TopWindow> TopWindowsOf(long long pid);
// Asks the window to close; false when the display cannot be opened.
bool RequestClose(unsigned long window);

}  // namespace corvelle::testing
