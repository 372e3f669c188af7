/*
 * Returns the theme's named icon with the resource picture as its fallback, or a null icon when
 * that resource file is absent.
 */
#include "appcore/bar_picture.h"

#include <QFile>

namespace corvelle {

QIcon BarPicture(const char* themeName, const QString& resourcePath) {
  if (!QFile::exists(resourcePath)) return QIcon();
  const QIcon own(resourcePath);
  return themeName ? QIcon::fromTheme(QLatin1String(themeName), own) : own;
}

}  // namespace corvelle
