// Without the X library the window checks of the -c run are skipped.
#include "x11_windows.h"

namespace corvelle::testing {

bool HaveDisplay() { return false; }
std::vector<TopWindow> TopWindowsOf(long long) { return {}; }
bool RequestClose(unsigned long) { return false; }

}  // namespace corvelle::testing
