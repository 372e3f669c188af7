#pragma once
// The launcher's message: a box on the screen, or a text on standard error
// when there is no display to show a box on.
#include "launcher/launch_command.h"

namespace corvelle::launcher {

// True when an X11 or Wayland display is named in the environment.
bool HasDisplay();

// Shows the outcome's caption and message in a modal box with an OK button
// (the error icon for a failed start). Needs a QApplication.
void ShowMessageBox(const LaunchOutcome& outcome);

// Writes the caption and message to standard error.
void PrintMessage(const LaunchOutcome& outcome);

}  // namespace corvelle::launcher
