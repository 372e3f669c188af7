#pragma once
// What the tests read of the main window that the program never asks of it:
// the parts that own the commands, whether the first paint has laid out the
// bars, and view mode set without the command line's -v.
#include "shell/main_form.h"
#include "shell/main_form_parts.h"

namespace corvelle::testing {

struct MainFormAccess {
  static MainFormParts& Parts(const TMainForm& form) { return *form.parts_; }
  static bool FirstPaintDone(const TMainForm& form) { return form.firstPaintDone_; }
  // A window that shows a document in view mode without closing for want of
  // a file.
  static void EnterViewMode(TMainForm& form) { form.startup_.ViewMode = true; }
};

// The parts of `form`, each owning its commands.
inline MainFormParts& PartsOf(const TMainForm& form) { return MainFormAccess::Parts(form); }
// The first paint has applied the saved bar layout.
inline bool FirstPaintDone(const TMainForm& form) { return MainFormAccess::FirstPaintDone(form); }

}  // namespace corvelle::testing
