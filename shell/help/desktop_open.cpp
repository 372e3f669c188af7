/*
 * Desktop() returns the opener set by the most recent live ScopedDesktopOpener, or a static
 * default when none is set. Each guard restores the pointer it replaced, so guards nest in reverse
 * order and never own the opener. The default Open calls QDesktopServices::openUrl.
 * DefaultApplication asks xdg-mime for the default application of the file's MIME type.
 */
#include "shell/help/desktop_open.h"

#include <QDesktopServices>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>

namespace corvelle {
namespace {

const DesktopOpener*& Installed() {
  // A null pointer means that no opener is installed.
  static const DesktopOpener* opener = nullptr;
  return opener;
}

}  // namespace

QString DesktopOpener::DefaultApplication(const QString& path) const {
  const QString tool = QStandardPaths::findExecutable("xdg-mime");
  if (tool.isEmpty()) return QString();
  const QString type = QMimeDatabase().mimeTypeForFile(path).name();
  QProcess query;
  query.start(tool, {"query", "default", type});
  // The query gets three seconds to finish. After that it is killed and reaped, and the result is
  // an empty string.
  if (!query.waitForFinished(3000)) {
    query.kill();
    query.waitForFinished(1000);
    return QString();
  }
  // A crash or a non-zero exit counts as not known, and the result is an empty string.
  if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0) return QString();
  return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
}

bool DesktopOpener::Open(const QUrl& url) const { return QDesktopServices::openUrl(url); }

const DesktopOpener& Desktop() {
  static const DesktopOpener standard;
  return Installed() ? *Installed() : standard;
}

ScopedDesktopOpener::ScopedDesktopOpener(const DesktopOpener* opener) : previous_(Installed()) {
  Installed() = opener;
}

ScopedDesktopOpener::~ScopedDesktopOpener() { Installed() = previous_; }

}  // namespace corvelle
