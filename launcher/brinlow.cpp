// brinlow: starts the editor named in "Corvellerelay.txt" beside it with
// its own parameters, for programs (CAM systems) that start an editor by name.
// It shows no window of its own: only a message when nothing could be started.
#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "launcher/launch_command.h"

namespace {

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

void ShowFatalMessage(int argc, char** argv, const corvelle::launcher::LaunchOutcome& outcome) {
  if (!HasDisplay()) {
    std::fprintf(stderr, "%s\n%s\n", outcome.caption.c_str(), outcome.message.c_str());
    return;
  }
  QApplication app(argc, argv);
  QMessageBox box(outcome.error ? QMessageBox::Critical : QMessageBox::NoIcon,
                  QString::fromLocal8Bit(outcome.caption), QString::fromLocal8Bit(outcome.message),
                  QMessageBox::Ok);
  box.exec();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> parameters(argv + 1, argv + argc);
  const corvelle::launcher::LaunchOutcome outcome =
      corvelle::launcher::RunLauncher(corvelle::launcher::OwnFolder(), parameters);
  if (!outcome.caption.empty()) ShowFatalMessage(argc, argv, outcome);
  return outcome.exitCode;
}
