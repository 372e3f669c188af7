#pragma once
// Opening the compare window from the command line: -c compares two files
// with the main window never shown; -ec compares the two documents the
// start-up opened side by side. The main window keeps the window it gets
// back (its `Compare` reference) and launches nothing while it exists.
#include <QString>

#include "editing/compare_ui/compare_window.h"

namespace corvelle {

// -c with the first and second file arguments. Exactly one name given: the
// error "Error in command line. Two filenames required." is shown and
// nullptr returned; the caller ends the program with a failure code. Both
// given: both panes are read from the files. Neither: the window opens empty
// and offers "Open Files". The window is shown; closing it calls
// services.ExitProgram.
TCompare* StartCommandLineCompare(const QString& firstFile, const QString& secondFile,
                                  CompareWindowSettings settings, const CompareUiServices& services,
                                  QWidget* owner = nullptr);

// -ec: the two documents the start-up opened (left the first file argument,
// right the second), given with their texts and types. The window is shown.
TCompare* ShowCompareWindow(const CompareSide& right, const CompareSide& left,
                            const CompareWindowSettings& settings,
                            const CompareUiServices& services, QWidget* owner = nullptr);

}  // namespace corvelle
