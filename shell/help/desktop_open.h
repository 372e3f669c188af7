#pragma once
// What the desktop opens files and web addresses with. Tests install their
// own opener to see what would have been started.
#include <QString>
#include <QUrl>

namespace corvelle {

class DesktopOpener {
 public:
  virtual ~DesktopOpener() = default;
  // The desktop entry of the application that opens `path` by default (for
  // instance "org.gnome.TextEditor.desktop"); empty when there is none or the
  // desktop cannot tell.
  virtual QString DefaultApplication(const QString& path) const;
  // Opens a file or web address with the desktop's default application. False
  // when nothing could be started.
  virtual bool Open(const QUrl& url) const;
};

// The opener in use.
const DesktopOpener& Desktop();

// Installs `opener` for the guard's lifetime.
class ScopedDesktopOpener {
 public:
  explicit ScopedDesktopOpener(const DesktopOpener* opener);
  ~ScopedDesktopOpener();
  ScopedDesktopOpener(const ScopedDesktopOpener&) = delete;
  ScopedDesktopOpener& operator=(const ScopedDesktopOpener&) = delete;

 private:
  const DesktopOpener* previous_;
};

}  // namespace corvelle
