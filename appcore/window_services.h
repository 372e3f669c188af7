#pragma once
// What every window reaches the program through: the numbered texts of the
// language table, the message boxes and the file dialogs. The main window
// hands the same object to each window it creates; tests hand a scripted one.
#include <QString>

#include "appcore/file_dialogs.h"
#include "platform/message_service.h"

class QObject;
class QWidget;

namespace corvelle {

class WindowServices {
 public:
  WindowServices() = default;
  virtual ~WindowServices() = default;
  WindowServices(const WindowServices&) = delete;
  WindowServices& operator=(const WindowServices&) = delete;

  // The caption the program's message boxes carry (the program's name).
  const QString& MessageCaption() const { return messageCaption_; }
  void SetMessageCaption(const QString& caption) { messageCaption_ = caption; }

  // Text `number` of the language table; empty while no language file is
  // loaded or the table has no such text.
  virtual QString TranslatedText(int number) const;
  // Text `number`, else the built-in English text.
  QString Text(int number, const QString& english) const;
  // Sets the caption of a control (action, menu, button, label, group box,
  // window) to Text(number, english).
  void Translate(QObject* control, const QString& english, int number) const;

  // Shows a message box and returns the button chosen.
  virtual platform::MessageButton ShowMessage(
      const QString& caption, const QString& text, platform::MessageIcon icon,
      int buttons = platform::kOk, platform::MessageButton defaultButton = platform::kOk) const;

  // The same box over `owner`, the window that asks, which owns it.
  virtual platform::MessageButton ShowMessageOver(
      QWidget* owner, const QString& caption, const QString& text, platform::MessageIcon icon,
      int buttons = platform::kOk, platform::MessageButton defaultButton = platform::kOk) const;

  // The one box that says memory ran out: text 73 "Insufficient memory to
  // perform this operation" (with `outcome`, what became of the command, on
  // a line of its own), the program's caption, OK, no icon; over `owner`
  // when one is given.
  void ShowOutOfMemory(const QString& outcome = QString(), QWidget* owner = nullptr) const;

  // The open and save dialogs.
  virtual FileDialogService& FileDialogs() const;

  // The primary font the language file names (its text 0), or "".
  QString PrimaryFontName() const { return TranslatedText(0); }

 private:
  QString messageCaption_;
};

// The program's services: the loaded language table, the installed message
// service and the installed file dialogs.
WindowServices& ProgramServices();

}  // namespace corvelle
