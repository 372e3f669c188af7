// The DNC configuration commands and the port terminal: Machine List,
// the items of Machine Configurations and Port Explorer. The dialogs edit the
// machine table; this side saves it and rebuilds the menus that show it.
#include <QAction>
#include <QMenu>

#include "appcore/checkpoint.h"
#include "dnc/dnc_menus.h"
#include "dnc/ui/machine_list_dialog.h"
#include "dnc/ui/machine_parameters_dialog.h"
#include "dnc/ui/port_terminal_window.h"
#include "editing/find_ui/find_ui_support.h"
#include "platform/cp1252_codec.h"
#include "platform/message_service.h"
#include "shell/command_names.h"
#include "shell/main_form_dnc.h"
#include "shell/settings/reg_data.h"

namespace corvelle {

QString MainFormDnc::StoreFile() const {
  return services_.run.Settings() ? services_.run.Settings()->StoreFile() : QString();
}

void MainFormDnc::RebuildSendReceiveMenus() {
  const int result = BuildDncMenus(machines_.MachineCount);
  services_.frame.Command(command::mnuDNCDown)->setEnabled(dnc::SendMenuEnabled(result));
  services_.frame.Command(command::mnuDNCUp)->setEnabled(dnc::ReceiveMenuEnabled(result));
}

void MainFormDnc::mnuODNCMlistClick() {
  SetCheckpoint(10054);
  dnc::TMNameForm dialog(machines_, services_.frame.Services(), services_.frame.Window());
  MoveToDialogPlace(&dialog, services_.tools.SharedDialogPlace());
  const int result = dialog.exec();
  StoreDialogPlace(&dialog, services_.tools.SharedDialogPlace());
  if (result != QDialog::Accepted) return;
  SetCheckpoint(10056);
  QString error;
  if (!dnc::SaveMachineList(true, StoreFile(), machines_, &error)) {
    // The table is in use as edited; the user learns that it was not kept.
    services_.frame.Services().ShowMessage(services_.frame.Services().MessageCaption(), error,
                                           platform::MessageIcon::Error);
  }
  BuildMachineConfigMenu(machines_.MachineCount);
  RebuildSendReceiveMenus();
}

void MainFormDnc::MachineConfigItemClick(int machine) {
  SetCheckpoint(10058);
  if (machine < 0 || machine >= machines_.MachineCount) return;
  machines_.CurrentMachine = machine;
  dnc::TDNCParmsForm dialog(machines_, services_.frame.Services(), StoreFile(),
                            services_.frame.Window());
  dialog.setWindowTitle(platform::DecodeCp1252(machines_.MachineTable[machine].Name));
  MoveToDialogPlace(&dialog, services_.tools.SharedDialogPlace());
  const int result = dialog.exec();
  StoreDialogPlace(&dialog, services_.tools.SharedDialogPlace());
  if (result == QDialog::Accepted) RebuildSendReceiveMenus();
}

dnc::TDNCTerm* MainFormDnc::DNCTerm() const { return term_; }

void MainFormDnc::mnuDNCTermClick() {
  // The log opens read-only as a plain text document.
  const auto openLog = [this](const QString& path) { services_.openReadOnlyText(path); };
  auto* term = new dnc::TDNCTerm(*link_, machines_, services_.frame.Services(), StoreFile(),
                                 openLog, services_.frame.Window());
  term_ = term;
  term->exec();
  delete term_;  // null when something freed it meanwhile
  term_ = nullptr;
}

}  // namespace corvelle
