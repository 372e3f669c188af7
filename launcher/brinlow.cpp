// brinlow: starts the editor named in "Corvellerelay.txt" beside it with
// its own parameters, for programs (CAM systems) that start an editor by name.
// It shows no window of its own: only a message when nothing could be started.
#include <QApplication>
#include <string>
#include <vector>

#include "launcher/launch_command.h"
#include "launcher/launch_message.h"

int main(int argc, char** argv) {
  using namespace corvelle::launcher;
  const std::vector<std::string> parameters(argv + 1, argv + argc);
  const LaunchOutcome outcome = RunLauncher(OwnFolder(), parameters);
  if (!outcome.caption.empty()) {
    if (HasDisplay()) {
      QApplication app(argc, argv);
      ShowMessageBox(outcome);
    } else {
      PrintMessage(outcome);
    }
  }
  return outcome.exitCode;
}
