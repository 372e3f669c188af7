#pragma once
// Test support: a fresh main window with its DNC panel armed for a receive
// as a user arms it: the machine chosen in the Receive menu, Auto Save given
// the name the save dialog answers with.
#include <QMenu>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "appcore/file_dialogs.h"
#include "dnc/transfer_clock.h"
#include "dnc/ui/dnc_panel.h"
#include "shell/command_line.h"
#include "shell/main_form.h"
#include "shell/main_form_dnc.h"
#include "tests/support/main_form_access.h"

namespace corvelle::dnc::testing {

// The save dialog answers with the test's name.
class ChosenFile : public FileDialogService {
 public:
  explicit ChosenFile(QString name) : name_(std::move(name)) {}
  bool RunOpen(QWidget*, FileDialogRequest&) override { return false; }
  bool RunSave(QWidget*, FileDialogRequest& request) override {
    request.files = {name_};
    return true;
  }

 private:
  QString name_;
};

// The window with a receive from `machine` armed (Start not pressed), Auto
// Save to `autoSave` unless it is empty, the transfer's `timeouts` set.
inline std::unique_ptr<TMainForm> ArmedReceiveWindow(const QString& machine,
                                                     const QString& autoSave,
                                                     const DncTimeouts& timeouts) {
  SetProgramArguments({"-dnc"});
  auto form = std::make_unique<TMainForm>();
  form->FormCreate();
  form->show();
  if (!QTest::qWaitForWindowExposed(form.get()) ||
      !QTest::qWaitFor([&form] { return corvelle::testing::FirstPaintDone(*form); }, 5000))
    qWarning("the main window was never shown");
  form->Dnc()->Controller().SetTimeouts(timeouts);
  auto* menu = form->findChild<QMenu*>("mnuDNC");
  menu->popup(QPoint(0, 0));
  if (!QTest::qWaitFor([menu] { return menu->isVisible(); }, 5000)) qWarning("no DNC menu");
  menu->hide();
  for (QAction* item : form->Action("mnuDNCUp")->menu()->actions())
    if (item->text() == machine) item->trigger();
  if (!autoSave.isEmpty()) {
    ChosenFile dialog(autoSave);
    SetFileDialogService(&dialog);
    form->Dnc()->Panel()->findChild<QPushButton*>("cmdDNCSaveAs")->click();
    SetFileDialogService(nullptr);
  }
  return form;
}

}  // namespace corvelle::dnc::testing
