#pragma once
// Starts the main window as the program does, with `args` as its command
// line, and waits for its first paint (which applies the bar layout).
#include <QStringList>
#include <QtTest>
#include <memory>

#include "shell/command_line.h"
#include "shell/main_form.h"
#include "shell/mdi_child.h"
#include "tests/support/main_form_access.h"

namespace corvelle::testing {

inline std::unique_ptr<TMainForm> StartMainForm(const QStringList& args) {
  SetProgramArguments(args);
  auto form = std::make_unique<TMainForm>();
  form->FormCreate();
  form->show();
  if (!QTest::qWaitForWindowExposed(form.get())) return form;
  static_cast<void>(QTest::qWaitFor([&form] { return testing::FirstPaintDone(*form); }, 5000));
  return form;
}

// Closes the main window without its questions: every document counts as
// saved first.
inline void CloseWithoutQuestions(std::unique_ptr<TMainForm>& form) {
  if (!form) return;
  for (TMDIChild* child : form->Children()) child->SetModified(false);
  form->close();
  form.reset();
}

}  // namespace corvelle::testing
