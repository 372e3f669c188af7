#include "shown_main_window.h"

#include <QApplication>
#include <QDir>
#include <QWindow>
#include <chrono>

#include "platform/registry_store.h"
#include "shell/command_line.h"

namespace corvelle::bench {

void RunEventsFor(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end)
    QApplication::processEvents(QEventLoop::AllEvents, 20);
}

std::unique_ptr<TMainForm> ShownMainWindow(const QTemporaryDir& config, const std::string& file) {
  qputenv("CORVELLE_CONFIG_DIR", config.path().toLocal8Bit());
  {
    // A known release: no notice of new features opens over the window.
    platform::RegistryStore store(QDir(config.path()).filePath("registry.reg"));
    store.WriteDword("\\Software\\Corvelle9", "Release", 900);
    if (!store.Save()) return nullptr;
  }
  SetProgramArguments(file.empty() ? QStringList() : QStringList{QString::fromStdString(file)});
  auto form = std::make_unique<TMainForm>();
  form->FormCreate();
  form->show();
  RunEventsFor(kMainWindowSettleMs);  // the window drawn and the program coloured
  if (!form->windowHandle() || !form->windowHandle()->isExposed()) return nullptr;
  return form;
}

}  // namespace corvelle::bench
