// The main window's DNC entry points: start-up, shut-down and quick send hand
// over to the DNC side when DNC is on.
#include "shell/command_line.h"
#include "shell/main_form.h"
#include "shell/main_form_dnc.h"

namespace corvelle {

void TMainForm::SetupDnc() {
  if (!dnc_) dnc_ = new MainFormDnc(*this);
  dnc_->Setup();
  // -x: the program closes after a successful send.
  if (HasCommandLineSwitch("-x")) startup_.CloseAfterSend = true;
}

void TMainForm::StopDncTransfer() {
  if (dnc_) dnc_->Shutdown();
}

void TMainForm::KeepPendingDncData() {
  if (dnc_) dnc_->KeepPendingReceive();
}

void TMainForm::QuickSend() {
  if (dnc_) dnc_->QuickSend();
}

}  // namespace corvelle
