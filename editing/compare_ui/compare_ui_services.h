#pragma once
// What the compare windows need of the rest of the program: the program's
// services (texts, messages, file dialogs) and a few hooks the main window
// fills in (file loading, open documents, ending the program). Tests hand
// scripted services to read the messages and pick the files.
#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "appcore/window_services.h"

class QWidget;

namespace corvelle {

// A program read from disk for a compare pane.
struct LoadedProgram {
  std::string Text;  // Windows-1252 bytes, NUL bytes already replaced
  int FileType = 0;  // NcFileType of the text
};

struct CompareUiServices {
  // Texts, messages and file dialogs; nullptr: the program's.
  const WindowServices* Window = nullptr;
  // Reads a program file; nullopt when it cannot be read (the window reports it).
  std::function<std::optional<LoadedProgram>(const QString& path)> LoadFile;
  // The current text of the open document named `name` (path, or caption of
  // an untitled document); nullopt when no such document is open.
  std::function<std::optional<std::string>(const QString& name)> DocumentText;
  // Fills in the filter and start folder of an open dialog before it shows.
  std::function<void(FileDialogRequest& request)> PrepareOpenDialog;
  // The window the file dialogs stand over; nullptr: the active window.
  std::function<QWidget*()> DialogParent;
  // Ends the program (compare mode: the compare window was the program).
  std::function<void()> ExitProgram;

  const WindowServices& Services() const { return Window ? *Window : ProgramServices(); }
  // A message under the program's caption, OK button.
  void ShowMessage(const QString& text, platform::MessageIcon icon) const;
  // Asks for a file to open; an empty text when cancelled.
  QString ChooseOpenFile(const QString& title) const;
  // Asks where to save a file; `filter` as Qt writes it ("Name (*.ext)");
  // an empty text when cancelled.
  QString ChooseSaveFile(const QString& folder, const QString& fileName,
                         const QString& filter) const;
};

// The services with every missing hook filled by its default: reading the
// file's bytes (NUL shown as character 172, document type G-code), no open
// documents, quitting the application.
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
