#pragma once
// The modes of this run: what the command line asked for and the flags the
// start-up derives from it, which the menus, the document windows and the
// shut-down read for the rest of the run. A plain record: the main window
// owns the one of the run and hands it out read-only; what changes later
// changes through the main window's own operations.
#include <QString>

#include "shell/command_line.h"

namespace corvelle {

struct StartupModes {
  CommandLineModes Switches;  // as read from the command line

  bool ReuseFirstWindow = false;  // the empty first window takes the next file
  bool ViewMode = false, ViewCompare = false, ViewBackplot = false;
  bool RestrictedFileMode = false;
  bool HideOptionResets = false;
  bool CompareMode = false, EditCompareMode = false;
  bool BackplotOnly = false;
  bool PrintAndClose = false;
  bool TextMode = false;
  bool TwoFileMode = false;
  bool UseDelayTimer = false;
  bool OldWindows = false;
  bool DncEnabled = false;
  QString SecondFileName;
  bool ClosePending = false;
  bool CloseAfterSend = false;
};

// The modes the command line's switches give before the start-up adds its own.
StartupModes ModesOfSwitches(const CommandLineModes& switches);

}  // namespace corvelle
