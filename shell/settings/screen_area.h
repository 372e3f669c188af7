#pragma once

#include <vector>

namespace corvelle::settings {

// A monitor's area in desktop coordinates.
struct ScreenRect {
  int left = 0, top = 0, width = 0, height = 0;
};

// True when some monitor contains the point (no fall-back to the nearest one).
bool PointOnScreens(const std::vector<ScreenRect>& screens, int x, int y);

// The desktop's monitors, from the running GUI application; empty when there
// is none.
std::vector<ScreenRect> DesktopScreens();

}  // namespace corvelle::settings
