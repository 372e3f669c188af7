#pragma once
// A send host whose active document is always prepared and unchanged: Start
// goes straight to the prepared file the test wrote.
#include "dnc/transfer_controller.h"

namespace corvelle::dnc::testing {

class AlwaysPrepared : public DncSendHost {
 public:
  bool HasActiveDocument() override { return true; }
  bool ActiveDocumentPrepared() override { return true; }
  bool ActiveDocumentChanged() override { return false; }
  void SetActiveDocumentChanged() override {}
  QString ActiveDocumentName() override { return "part.nc"; }
  bool PrepareSendFile(QString*) override { return true; }
};

}  // namespace corvelle::dnc::testing
