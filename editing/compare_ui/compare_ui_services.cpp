#include "editing/compare_ui/compare_ui_services.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>

namespace corvelle {

namespace {

std::optional<LoadedProgram> ReadProgramFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) return std::nullopt;
  LoadedProgram program;
  program.Text.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  for (char& c : program.Text)
    if (c == '\0') c = static_cast<char>(172);
  return program;
}

}  // namespace

CompareUiServices CompleteCompareUiServices(CompareUiServices s) {
  if (!s.ShowMessage) {
    const QString caption = s.MessageCaption;
    s.ShowMessage = [caption](const QString& text, QMessageBox::Icon icon) {
      QMessageBox box(icon, caption, text, QMessageBox::Ok, QApplication::activeWindow());
      box.exec();
    };
  }
  if (!s.TranslatedText) s.TranslatedText = [](int) { return QString(); };
  if (!s.LoadFile) s.LoadFile = ReadProgramFile;
  if (!s.DocumentText) s.DocumentText = [](const QString&) { return std::nullopt; };
  if (!s.ChooseOpenFile)
    s.ChooseOpenFile = [](const QString& title) {
      return QFileDialog::getOpenFileName(QApplication::activeWindow(), title);
    };
  if (!s.ChooseSaveFile)
    s.ChooseSaveFile = [](const QString& folder, const QString& fileName, const QString& filter) {
      QString start = folder.isEmpty() ? fileName : folder + fileName;
      return QFileDialog::getSaveFileName(QApplication::activeWindow(), QString(), start, filter);
    };
  if (!s.ExitProgram) s.ExitProgram = [] { QCoreApplication::quit(); };
  return s;
}

QString CompareText(const CompareUiServices& services, int number, const QString& builtIn) {
  if (services.TranslatedText) {
    const QString text = services.TranslatedText(number);
    if (!text.isEmpty()) return text;
  }
  return builtIn;
}

}  // namespace corvelle
