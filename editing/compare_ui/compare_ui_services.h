#pragma once
// What the compare windows need of the rest of the program. The main window
// fills these in (message service, language table, file loading, file
// dialogs, ending the program); tests replace them to read the messages and
// script the answers. Every member has a plain default, so the windows also
// work on their own.
#include <QMessageBox>
#include <QString>

#include <functional>
#include <optional>
#include <string>

namespace corvelle {

// A program read from disk for a compare pane.
struct LoadedProgram {
  std::string Text;  // Windows-1252 bytes, NUL bytes already replaced
  int FileType = 0;  // NcFileType of the text
};

struct CompareUiServices {
  // Caption of every message box.
  QString MessageCaption = QStringLiteral("Corvelle");
  // Shows a message to the user.
  std::function<void(const QString& text, QMessageBox::Icon icon)> ShowMessage;
  // Language text `number`, or an empty text when the built-in English stands.
  std::function<QString(int number)> TranslatedText;
  // Reads a program file; nullopt when it cannot be read (the window reports it).
  std::function<std::optional<LoadedProgram>(const QString& path)> LoadFile;
  // The current text of the open document named `name` (path, or caption of
  // an untitled document); nullopt when no such document is open.
  std::function<std::optional<std::string>(const QString& name)> DocumentText;
  // Asks for a file to open; an empty text when cancelled.
  std::function<QString(const QString& title)> ChooseOpenFile;
  // Asks where to save a difference file; an empty text when cancelled.
  std::function<QString(const QString& folder, const QString& fileName, const QString& filter)>
      ChooseSaveFile;
  // Ends the program (compare mode: the compare window was the program).
  std::function<void()> ExitProgram;
};

// The services with every missing member filled by its default: message
// boxes, reading the file's bytes (NUL shown as character 172, document
// type G-code), Qt's file dialogs, quitting the application.
CompareUiServices CompleteCompareUiServices(CompareUiServices services);

// Gives a new control the name the tests and the language table know it by.
template <typename Widget>
Widget* Named(Widget* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

// Language text `number` through the services, else `builtIn`.
QString CompareText(const CompareUiServices& services, int number, const QString& builtIn);

}  // namespace corvelle
