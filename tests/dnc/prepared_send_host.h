#pragma once
// A send host whose active document is always prepared and unchanged: Start
// goes straight to the prepared file the test wrote. A receive's question
// about bytes that came before Start is answered as the test set it.
#include <QStringList>
#include <vector>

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
  bool KeepEarlyInput(const QString& question, bool keepByDefault) override {
    earlyQuestions << question;
    earlyDefaults.push_back(keepByDefault);
    return keepEarlyInput;
  }
  bool keepEarlyInput = true;
  QStringList earlyQuestions;
  std::vector<bool> earlyDefaults;
};

}  // namespace corvelle::dnc::testing
