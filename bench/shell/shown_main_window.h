#pragma once
// The program's main window as a user starts it, for the benchmarks that
// time a window opened from it: a settings folder of its own, the program
// named on the command line, the window shown and settled.
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "shell/main_form.h"

namespace corvelle::bench {

// How long the main window is given to settle: drawn, a program coloured.
inline constexpr int kMainWindowSettleMs = 1000;

// Runs the events for `ms` milliseconds.
void RunEventsFor(int ms);

// The main window, shown and settled (drawn, the program coloured), with
// `file` open (none when empty) and its settings in `config`; null when it
// did not show.
std::unique_ptr<TMainForm> ShownMainWindow(const QTemporaryDir& config, const std::string& file);

}  // namespace corvelle::bench
