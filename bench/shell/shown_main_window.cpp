#include "shown_main_window.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <chrono>

#include "analysis/ui/convert_dialog.h"
#include "platform/registry_store.h"
#include "shell/command_line.h"
#include "shell/main_form.h"

namespace corvelle::bench {

namespace {
constexpr int kSettleMs = 1000;
}

void RunEventsFor(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end)
    QApplication::processEvents(QEventLoop::AllEvents, 20);
}

std::unique_ptr<TMainForm> ShownMainWindow(const QTemporaryDir& config, const std::string& file,
                                           const QStringList& switches) {
  qputenv("CORVELLE_CONFIG_DIR", config.path().toLocal8Bit());
  {
    // A known release: no notice of new features opens over the window.
    platform::RegistryStore store(QDir(config.path()).filePath("registry.reg"));
    store.Load();  // what the case wrote before (a machine) stays
    store.WriteDword("\\Software\\Corvelle9", "Release", 900);
    if (!store.Save()) return nullptr;
  }
  QStringList arguments = switches;
  if (!file.empty()) arguments << QString::fromStdString(file);
  SetProgramArguments(arguments);
  auto form = std::make_unique<TMainForm>();
  form->FormCreate();
  form->show();
  RunEventsFor(kSettleMs);  // the window drawn and the program coloured
  if (!form->windowHandle() || !form->windowHandle()->isExposed()) return nullptr;
  return form;
}

void ConvertThroughDialog(TMainForm& form, int outputKind,
                          const std::function<void()>& beforeProcess, bool check) {
  // Once the dialog is up: the output kind, then Process, as the user clicks.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<analysis::TConvert*>(QApplication::activeModalWidget());
    if (!dialog) return;
    dialog->SetCheckForMeasurement(check);
    dialog->findChild<QComboBox*>(QStringLiteral("comboOutputFormat"))->setCurrentIndex(outputKind);
    QApplication::processEvents();
    beforeProcess();
    dialog->findChild<QPushButton*>(QStringLiteral("cmdProcess"))->click();
    // A conversion whose output names blocks leaves the dialog open to say
    // so: Close.
    if (dialog->isVisible()) dialog->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
  });
  form.Action(QStringLiteral("mnuGConvert"))->trigger();
}

}  // namespace corvelle::bench
