// Start-up steps of the main window that need no state of their own; the
// callers in main_form.cpp run them at their place in the start-up order.
// (The settings wiring lives in settings_wiring.cpp.)
#include "shell/main_form.h"

namespace corvelle {

void TMainForm::DescribeDocument(TMDIChild* child) { settings_.DescribeDocument(child); }

// There is no automation toolbox on this platform: its menu item stays hidden.
bool TMainForm::ProbeOutsideToolbox() { return false; }

// The block tokenizer's shared word tables start empty.
void TMainForm::ResetBlockTokenizer() {}

}  // namespace corvelle
