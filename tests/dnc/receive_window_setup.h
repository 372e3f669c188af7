#pragma once
// Test support: what a window test of the DNC receive sets up for each
// case: a configuration folder of its own holding the machines given, the
// message service recorded, and COM`port` on a pseudo-terminal whose far
// end the test holds.
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "dnc/machine_table.h"
#include "dnc/ui/dnc_panel.h"
#include "platform/registry_store.h"
#include "pseudo_terminal.h"
#include "shell/main_form.h"
#include "shell/main_form_dnc.h"
#include "shell/mdi_child.h"
#include "tests/support/recording_message_service.h"

namespace corvelle::dnc::testing {

class ReceiveWindowSetup {
 public:
  // False when the pseudo-terminal or the stored machines could not be had.
  bool Begin(int port, const std::vector<MEntry>& machines,
             platform::RecordingMessageService& recorder) {
    config_ = std::make_unique<QTemporaryDir>();
    qputenv("CORVELLE_CONFIG_DIR", config_->path().toLocal8Bit());
    recorder.Clear();
    scope_ = std::make_unique<platform::ScopedMessageService>(&recorder);
    pty_ = std::make_unique<corvelle::testing::PseudoTerminal>(port);
    if (!pty_->ok()) return false;
    platform::RegistryStore store(RegistryFile());
    store.Load();
    store.WriteDword("\\Software\\Corvelle9", "Release", 900);
    for (size_t i = 0; i < machines.size(); ++i)
      WriteMachineKey(store, std::string(kDncKey) + "\\M" + std::to_string(i), machines[i]);
    return store.Save();
  }
  void End() {
    pty_.reset();
    scope_.reset();
  }
  corvelle::testing::PseudoTerminal& Pty() { return *pty_; }
  QString RegistryFile() const { return config_->path() + "/registry.reg"; }

 private:
  std::unique_ptr<QTemporaryDir> config_;
  std::unique_ptr<platform::ScopedMessageService> scope_;
  std::unique_ptr<corvelle::testing::PseudoTerminal> pty_;
};

// The panel's controls, found by their names as a user finds them by sight.
inline QPushButton* PanelButton(TMainForm& form, const char* name) {
  return form.Dnc()->Panel()->findChild<QPushButton*>(name);
}
inline QString PanelLabel(TMainForm& form, const char* name) {
  return form.Dnc()->Panel()->findChild<QLabel*>(name)->text();
}
inline QString PanelStatus(TMainForm& form) { return PanelLabel(form, "lblDNCStatus"); }
inline QByteArray DocumentBytes(TMDIChild* doc) {
  return QByteArray::fromStdString(std::string(doc->Document().Bytes()));
}
inline QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
}

}  // namespace corvelle::dnc::testing
