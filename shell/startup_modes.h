#pragma once
// The modes of this run: what the command line asked for and the flags the
// start-up derives from it, which the menus, the document windows and the
// shut-down read for the rest of the run.
#include <QString>

#include "shell/command_line.h"

namespace corvelle {

class StartupModes {
 public:
  // Takes over the switches read from the command line.
  void Adopt(const CommandLineModes& switches);
  const CommandLineModes& Switches() const { return switches_; }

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

 private:
  CommandLineModes switches_;
};

}  // namespace corvelle
