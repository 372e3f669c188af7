#pragma once
// Answers the file dialogs with scripted files, in turn, and keeps what was
// asked and which window asked; with no answer left a dialog is cancelled.
#include <QStringList>
#include <QWidget>
#include <vector>

#include "appcore/file_dialogs.h"

namespace corvelle::testing {

class ScriptedFileDialogs : public FileDialogService {
 public:
  bool RunOpen(QWidget* parent, FileDialogRequest& request) override {
    return Answer(parent, request);
  }
  bool RunSave(QWidget* parent, FileDialogRequest& request) override {
    return Answer(parent, request);
  }
  QStringList answers;
  std::vector<FileDialogRequest> asked;
  std::vector<QWidget*> parents;

 private:
  bool Answer(QWidget* parent, FileDialogRequest& request) {
    asked.push_back(request);
    parents.push_back(parent);
    if (answers.isEmpty()) return false;
    request.files = QStringList{answers.takeFirst()};
    return true;
  }
};

}  // namespace corvelle::testing
