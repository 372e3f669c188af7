/*
 * Presents a LaunchOutcome either as a modal Qt box or as two lines on standard error; HasDisplay
 * lets the caller choose, since a box needs an X11 or Wayland display.
 */
#include "launcher/launch_message.h"

#include <QMessageBox>
#include <QString>
#include <cstdio>
#include <cstdlib>

namespace corvelle::launcher {

bool HasDisplay() {
  // A variable that is set but empty does not count.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

void ShowMessageBox(const LaunchOutcome& outcome) {
  QMessageBox box(outcome.error ? QMessageBox::Critical : QMessageBox::NoIcon,
                  QString::fromLocal8Bit(outcome.caption), QString::fromLocal8Bit(outcome.message),
                  QMessageBox::Ok);
  box.exec();
}

void PrintMessage(const LaunchOutcome& outcome) {
  std::fprintf(stderr, "%s\n%s\n", outcome.caption.c_str(), outcome.message.c_str());
}

}  // namespace corvelle::launcher
