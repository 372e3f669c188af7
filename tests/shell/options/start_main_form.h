#pragma once
// Starts the main window as the program does, with `args` as its command
// line, and waits until it shows; the messages of the start are forgotten.
#include <QtTest>
#include <memory>

#include "shell/main_form.h"
#include "tests/support/recording_message_service.h"

namespace corvelle::testing {

inline TMainForm* StartMainForm(std::unique_ptr<TMainForm>& form, const QStringList& args,
                                platform::RecordingMessageService& messages) {
  SetProgramArguments(args);
  form = std::make_unique<TMainForm>();
  form->FormCreate();
  form->show();
  if (!QTest::qWaitForWindowExposed(form.get())) return nullptr;
  messages.Clear();
  return form.get();
}

}  // namespace corvelle::testing
