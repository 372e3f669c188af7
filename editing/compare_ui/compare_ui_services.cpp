/*
 * Supplies the default hooks and the dialog and message helpers behind CompareUiServices. Every
 * helper goes through Services(), which is the injected WindowServices or else the program's own.
 * File dialogs stand over DialogParent's window or, failing that, the active window. The open
 * dialog lets PrepareOpenDialog fill its filter and folder first. The save dialog turns a Qt-style
 * name filter into the "Name|patterns" form that the file dialogs take.
 */
#include "editing/compare_ui/compare_ui_services.h"

#include <QApplication>
#include <QFile>

namespace corvelle {

namespace {

// Returns nullopt when the file cannot be opened or a read error is left on the device. Otherwise
// it copies every byte unchanged into Text and leaves FileType at its default 0.
std::optional<LoadedProgram> ReadProgramFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) return std::nullopt;
  LoadedProgram program;
  program.Text.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  // Each NUL byte becomes byte 172 so that the text has no embedded terminators; "a\0b" becomes
  // three bytes with 172 in the middle.
  for (char& c : program.Text)
    if (c == '\0') c = static_cast<char>(172);
  return program;
}

// "Difference File (*.dif)" as the file dialogs take filters: "Difference File|*.dif".
QString DialogFilter(const QString& nameFilter) {
  // The last '(' is used, and the text must end with ')'; anything else, such as "All", gives
  // "All|*".
  const qsizetype open = nameFilter.lastIndexOf('(');
  if (open < 0 || !nameFilter.endsWith(')')) return nameFilter + "|*";
  // The length `size - open - 2` drops both parentheses. For "Programs (*.nc *.txt)" this takes
  // "*.nc *.txt", and the return is "Programs|*.nc;*.txt".
  const QString patterns = nameFilter.mid(open + 1, nameFilter.size() - open - 2);
  return nameFilter.left(open).trimmed() + "|" + patterns.split(' ', Qt::SkipEmptyParts).join(';');
}

QWidget* ParentOf(const CompareUiServices& s) {
  // A set hook that returns nullptr falls back to the active window, just as a missing hook does.
  QWidget* parent = s.DialogParent ? s.DialogParent() : nullptr;
  return parent ? parent : QApplication::activeWindow();
}

}  // namespace

void CompareUiServices::ShowMessage(const QString& text, platform::MessageIcon icon) const {
  Services().ShowMessage(Services().MessageCaption(), text, icon);
}

QString CompareUiServices::ChooseOpenFile(const QString& title) const {
  FileDialogRequest request;
  request.title = title;
  if (PrepareOpenDialog) PrepareOpenDialog(request);
  // An accepted dialog with an empty file list still yields an empty text, because QList::value(0)
  // gives a default QString there.
  return Services().FileDialogs().RunOpen(ParentOf(*this), request) ? request.files.value(0)
                                                                    : QString();
}

QString CompareUiServices::ChooseSaveFile(const QString& folder, const QString& fileName,
                                          const QString& filter) const {
  FileDialogRequest request;
  request.folder = folder;
  request.fileName = fileName;
  request.filter = DialogFilter(filter);
  return Services().FileDialogs().RunSave(ParentOf(*this), request) ? request.files.value(0)
                                                                    : QString();
}

// Only LoadFile, DocumentText and ExitProgram get defaults. PrepareOpenDialog and DialogParent
// stay empty and are tested before use, and Window stays null so that Services() falls back to the
// program's services.
CompareUiServices CompleteCompareUiServices(CompareUiServices s) {
  if (!s.LoadFile) s.LoadFile = ReadProgramFile;
  // With this default, every document side keeps the text it was given, because
  // LoadSideFromDocument finds no document.
  if (!s.DocumentText) s.DocumentText = [](const QString&) { return std::nullopt; };
  if (!s.ExitProgram) s.ExitProgram = [] { QCoreApplication::quit(); };
  return s;
}

QString CompareText(const CompareUiServices& services, int number, const QString& builtIn) {
  return services.Services().Text(number, builtIn);
}

}  // namespace corvelle
