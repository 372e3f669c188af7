/*
 * Copies the command line's switches into a fresh StartupModes record, leaving the flags the
 * start-up derives for itself at their defaults.
 */
#include "shell/startup_modes.h"

namespace corvelle {

StartupModes ModesOfSwitches(const CommandLineModes& switches) {
  StartupModes modes;
  // The whole switch set is kept as read, so the original request stays readable after the
  // start-up adjusts the copied flags.
  modes.Switches = switches;
  modes.ViewMode = switches.ViewMode;
  modes.ViewCompare = switches.ViewCompare;
  modes.ViewBackplot = switches.ViewBackplot;
  modes.UseDelayTimer = switches.UseDelayTimer;
  modes.TextMode = switches.TextMode;
  modes.HideOptionResets = switches.HideOptionResets;
  modes.RestrictedFileMode = false;  // -m counts only with a file; the start-up decides
  modes.CompareMode = switches.CompareMode;
  modes.BackplotOnly = switches.BackplotOnly;
  modes.EditCompareMode = switches.EditCompareMode;
  modes.PrintAndClose = switches.PrintAndClose;
  modes.TwoFileMode = switches.TwoFileMode;
  return modes;
}

}  // namespace corvelle
