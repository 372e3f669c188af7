/*
 * Decides whether a point lies on any monitor and lists the monitors of the running GUI
 * application; RegData::IsOffScreen uses the two to drop a stored dialog position that falls on no
 * screen.
 */
#include "shell/settings/screen_area.h"

#include <QGuiApplication>
#include <QScreen>

namespace corvelle::settings {

bool PointOnScreens(const std::vector<ScreenRect>& screens, int x, int y) {
  for (const ScreenRect& s : screens) {
    // 64-bit sums: stored positions can be anything.
    if (x >= s.left && y >= s.top &&
        static_cast<long long>(x) < static_cast<long long>(s.left) + s.width &&
        static_cast<long long>(y) < static_cast<long long>(s.top) + s.height)
      return true;
  }
  return false;
}

std::vector<ScreenRect> DesktopScreens() {
  std::vector<ScreenRect> out;
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return out;
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect r = screen->geometry();
    out.push_back({r.x(), r.y(), r.width(), r.height()});
  }
  return out;
}

}  // namespace corvelle::settings
