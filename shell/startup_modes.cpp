#include "shell/startup_modes.h"

namespace corvelle {

void StartupModes::Adopt(const CommandLineModes& switches) {
  switches_ = switches;
  ViewMode = switches.ViewMode;
  ViewCompare = switches.ViewCompare;
  ViewBackplot = switches.ViewBackplot;
  UseDelayTimer = switches.UseDelayTimer;
  TextMode = switches.TextMode;
  HideOptionResets = switches.HideOptionResets;
  RestrictedFileMode = false;  // -m counts only with a file; the start-up decides
  CompareMode = switches.CompareMode;
  BackplotOnly = switches.BackplotOnly;
  EditCompareMode = switches.EditCompareMode;
  PrintAndClose = switches.PrintAndClose;
  TwoFileMode = switches.TwoFileMode;
}

}  // namespace corvelle
