#pragma once
// File > Open of a program the test wrote, as the user opens one: the file
// is picked in the (scripted) dialog and the program stands in a window of
// its own, unmodified and with nothing to undo.
#include <QByteArray>
#include <QString>
#include <string_view>

#include "menu_action.h"
#include "scripted_file_dialogs.h"
#include "shell/main_form.h"
#include "shell/mdi_child.h"
#include "shell_test_files.h"

namespace corvelle::testing {

inline TMDIChild* OpenThroughDialog(TMainForm& form, ScriptedFileDialogs& dialogs,
                                    const QString& file, const QByteArray& bytes) {
  // The reader takes a final line break off again.
  WriteFile(file, bytes + "\r\n");
  dialogs.answers = {file};
  ReachAction(form, "mnuFOpen")->trigger();
  TMDIChild* child = form.ActiveChild();
  const std::string_view text = child ? child->Document().Bytes() : std::string_view();
  if (!child || QByteArray(text.data(), static_cast<qsizetype>(text.size())) != bytes)
    qFatal("the program did not open");
  return child;
}

}  // namespace corvelle::testing
