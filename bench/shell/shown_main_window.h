#pragma once
// The program's main window in a benchmark's process, as a user has it: its
// settings in a folder of their own, a program open, and the window drawn.
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>

namespace corvelle {
class TMainForm;
}

namespace corvelle::bench {

// Runs the events for `ms` milliseconds.
void RunEventsFor(int ms);

// The main window, shown and settled, with `file` open (none when empty),
// started with the command line's `switches` too ("-dnc"); null when it
// did not show.
std::unique_ptr<TMainForm> ShownMainWindow(const QTemporaryDir& config, const std::string& file,
                                           const QStringList& switches = {});

// Action > Conversions on the active document as the user runs it: the
// output kind chosen in the dialog, then Process (`beforeProcess` runs just
// before the click), then Close where the dialog stays to say what the
// output names. Returns when the command has ended. `check` false: the
// conversion without its check, a measurement's baseline.
void ConvertThroughDialog(TMainForm& form, int outputKind,
                          const std::function<void()>& beforeProcess, bool check = true);

}  // namespace corvelle::bench
