#pragma once
// Window services for tests: the messages shown are recorded, the file
// dialogs answer from a script, the texts come from a small table.
#include <QHash>
#include <QStringList>
#include <functional>

#include "appcore/window_services.h"

namespace corvelle::testing {

class ScriptedFileDialogs : public FileDialogService {
 public:
  QStringList OpenAnswers;  // taken one by one; none left: cancelled
  QString SaveAnswer;       // empty: cancelled
  QStringList Titles;       // the title of every dialog shown
  std::function<void(const FileDialogRequest&)> OnOpen;
  QWidget* OpenParent = nullptr;  // the window the last open dialog belonged to

  bool RunOpen(QWidget* parent, FileDialogRequest& request) override {
    OpenParent = parent;
    Titles << request.title;
    if (OnOpen) OnOpen(request);
    if (OpenAnswers.isEmpty()) return false;
    request.files = QStringList{OpenAnswers.takeFirst()};
    return !request.files.first().isEmpty();
  }
  bool RunSave(QWidget*, FileDialogRequest& request) override {
    Titles << request.title;
    if (SaveAnswer.isEmpty()) return false;
    request.files = QStringList{SaveAnswer};
    return true;
  }
};

class ScriptedWindowServices : public WindowServices {
 public:
  struct Shown {
    QString text;
    platform::MessageIcon icon;
  };
  QList<Shown> Messages;
  QHash<int, QString> Texts;
  mutable ScriptedFileDialogs Dialogs;

  QString TranslatedText(int number) const override { return Texts.value(number); }
  platform::MessageButton ShowMessage(const QString&, const QString& text,
                                      platform::MessageIcon icon, int,
                                      platform::MessageButton defaultButton) const override {
    const_cast<ScriptedWindowServices*>(this)->Messages.append({text, icon});
    return defaultButton;
  }
  FileDialogService& FileDialogs() const override { return Dialogs; }

  QStringList MessageTexts() const {
    QStringList texts;
    for (const Shown& shown : Messages) texts << shown.text;
    return texts;
  }
};

}  // namespace corvelle::testing
