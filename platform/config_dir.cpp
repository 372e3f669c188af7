/*
 * Works out the configuration folder from environment variables, falling back to the home folder.
 * EnsureConfigDir adds creating that folder on top of ConfigDir.
 */
#include "platform/config_dir.h"

#include <QDir>

namespace corvelle::platform {

QString ConfigDir() {
  const QString own = qEnvironmentVariable("CORVELLE_CONFIG_DIR");
  if (!own.isEmpty()) return QDir::cleanPath(own);
  QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (base.isEmpty()) base = QDir::homePath() + "/.config";
  return QDir::cleanPath(base + "/Corvelle");
}

QString EnsureConfigDir() {
  const QString dir = ConfigDir();
  // mkpath also succeeds when the folder already exists, so only a real failure gives the empty
  // string.
  if (!QDir().mkpath(dir)) return QString();
  return dir;
}

}  // namespace corvelle::platform
