// A document on its own, with no window: read from its file, edited through
// its own interface and written back, in each line-break form, with NUL
// stand-ins and with and without the final line break. Then the same
// document shown in an editor, which edits the document's own text.
#include "shell/ncdoc/nc_document.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <string>

#include "ncmodel/nc_context.h"
#include "shell/ncdoc/file_loading.h"
#include "shell/settings/option_sets.h"

using namespace corvelle;

Q_DECLARE_METATYPE(LineBreakForm)

namespace {

constexpr char kStandIn = static_cast<char>(172);

void WriteFile(const QString& path, const std::string& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

std::string ReadFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return "<unreadable>";
  return file.readAll().toStdString();
}

std::string Bytes(const NcDocument& doc) { return std::string(doc.Bytes()); }

QByteArray Shown(const std::string& bytes) {
  return QByteArray::fromStdString(bytes).toPercentEncoding(" ");
}

}  // namespace

class NcDocumentTest : public QObject {
  Q_OBJECT

 private slots:
  void readEditAndSaveWithoutAWindow_data();
  void readEditAndSaveWithoutAWindow();
  void fileStandInsStayAndTheOthersGoBackToNul();
  void commandResultKeepsTheOpenLastLineAndTheSaveAddsNoLine();
  void backupKeepsThePreviousFileAndFailuresLeaveItAlone();
  void readOnlyRefusesEditsAndAFailedReadChangesNothing();
  void readDecidesTheTypeOfTheProgram();
  void editorShowsTheDocumentAndEditsItsText();
};

void NcDocumentTest::readEditAndSaveWithoutAWindow_data() {
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<LineBreakForm>("form");
  QTest::addColumn<QByteArray>("textAfterRead");
  QTest::addColumn<QByteArray>("saved");
  // The edit puts "G1 Y3" + break + "M30" (built with CR LF, as the engines
  // build text) in place of line 2's "G1 Y2".
  QTest::newRow("CR LF, final break")
      << QByteArray("G0 X1\r\nG1 Y2\r\n") << LineBreakForm::CrLf << QByteArray("G0 X1\r\nG1 Y2")
      << QByteArray("G0 X1\r\nG1 Y3\r\nM30\r\n");
  QTest::newRow("CR LF, no final break")
      << QByteArray("G0 X1\r\nG1 Y2") << LineBreakForm::CrLf << QByteArray("G0 X1\r\nG1 Y2")
      << QByteArray("G0 X1\r\nG1 Y3\r\nM30");
  QTest::newRow("LF, final break")
      << QByteArray("G0 X1\nG1 Y2\n") << LineBreakForm::Lf << QByteArray("G0 X1\nG1 Y2\n")
      << QByteArray("G0 X1\nG1 Y3\nM30\n");
  QTest::newRow("LF, no final break")
      << QByteArray("G0 X1\nG1 Y2") << LineBreakForm::Lf << QByteArray("G0 X1\nG1 Y2")
      << QByteArray("G0 X1\nG1 Y3\nM30");
  QTest::newRow("CR, final break")
      << QByteArray("G0 X1\rG1 Y2\r") << LineBreakForm::Cr << QByteArray("G0 X1\rG1 Y2\r")
      << QByteArray("G0 X1\rG1 Y3\rM30\r");
  QTest::newRow("CR, no final break")
      << QByteArray("G0 X1\rG1 Y2") << LineBreakForm::Cr << QByteArray("G0 X1\rG1 Y2")
      << QByteArray("G0 X1\rG1 Y3\rM30");
}

void NcDocumentTest::readEditAndSaveWithoutAWindow() {
  QFETCH(QByteArray, file);
  QFETCH(LineBreakForm, form);
  QFETCH(QByteArray, textAfterRead);
  QFETCH(QByteArray, saved);
  QTemporaryDir dir;
  const QString path = dir.filePath("part.nc");
  WriteFile(path, file.toStdString());

  NcDocument doc;
  QVERIFY(doc.View() == nullptr);
  const NcDocument::LoadOutcome read = doc.Load(path, LoadOptions{});
  QVERIFY(read.loaded);
  QVERIFY(!read.foundNul);
  QCOMPARE(doc.Path(), path);
  QCOMPARE(doc.Extension(), QString("nc"));
  QCOMPARE(doc.LineBreak(), form);
  QCOMPARE(Shown(Bytes(doc)), Shown(textAfterRead.toStdString()));
  QVERIFY(!doc.IsModified());
  QCOMPARE(QByteArray::fromStdString(std::string(doc.LineBytes(1))), QByteArray("G1 Y2"));

  const long begin = doc.LineStart(1);
  doc.ReplaceRange(begin, begin + 5, "G1 Y3\r\nM30");
  QVERIFY(doc.IsModified());
  QCOMPARE(doc.LineCount(), textAfterRead.endsWith('\n') || textAfterRead.endsWith('\r') ? 4 : 3);

  const SaveOutcome outcome = doc.Save(path, SaveOptions{});
  QVERIFY(outcome.Written());
  QCOMPARE(Shown(ReadFile(path)), Shown(saved.toStdString()));
  QVERIFY(!doc.IsModified());
  // No window was made for any of it.
  for (QWidget* w : QApplication::topLevelWidgets()) QVERIFY(!w->isVisible());

  // Read back, the saved file gives the edited text again and saves unchanged.
  NcDocument again;
  QVERIFY(again.Load(path, LoadOptions{}).loaded);
  QCOMPARE(again.LineBreak(), form);
  QVERIFY(again.Save(path, SaveOptions{}).Written());
  QCOMPARE(Shown(ReadFile(path)), Shown(saved.toStdString()));
}

void NcDocumentTest::fileStandInsStayAndTheOthersGoBackToNul() {
  QTemporaryDir dir;
  const QString path = dir.filePath("stand.nc");
  // A NUL, and a stand-in character that the file itself holds.
  const std::string file = std::string("G0 X1") + '\0' + "\r\nG1 " + kStandIn + " Y2\r\n";
  WriteFile(path, file);

  NcDocument doc;
  const NcDocument::LoadOutcome read = doc.Load(path, LoadOptions{});
  QVERIFY(read.loaded);
  QVERIFY(read.foundNul);
  // The NUL shows as the stand-in; a file with NULs keeps its final break.
  const std::string shown = std::string("G0 X1") + kStandIn + "\r\nG1 " + kStandIn + " Y2\r\n";
  QCOMPARE(Shown(Bytes(doc)), Shown(shown));
  QVERIFY(!doc.FinalLineBreakDropped());

  // Text put in before both: the file's own stand-in moves with its line,
  // and a stand-in typed by the user is written as NUL.
  doc.ReplaceRange(0, 0, std::string("N1") + kStandIn + "\r\n");
  SaveOptions options;
  const SaveOutcome outcome = doc.Save(path, options);
  QVERIFY(outcome.Written());
  QCOMPARE(outcome.nulsWritten, std::size_t{2});
  const std::string saved =
      std::string("N1") + '\0' + "\r\nG0 X1" + '\0' + "\r\nG1 " + kStandIn + " Y2\r\n";
  QCOMPARE(Shown(ReadFile(path)), Shown(saved));
}

void NcDocumentTest::commandResultKeepsTheOpenLastLineAndTheSaveAddsNoLine() {
  QTemporaryDir dir;
  const QString path = dir.filePath("cmd.nc");
  WriteFile(path, "G0 X1\r\nG1 Y2\r\n");
  NcDocument doc;
  QVERIFY(doc.Load(path, LoadOptions{}).loaded);
  QVERIFY(doc.FinalLineBreakDropped());
  // The engines end every line with a break.
  doc.PutCommandResult("N10 G0 X1\r\nN20 G1 Y2\r\n", NcDocument::UndoAfter::OneStep);
  QCOMPARE(Shown(Bytes(doc)), Shown("N10 G0 X1\r\nN20 G1 Y2"));
  QVERIFY(doc.IsModified());
  QVERIFY(doc.Save(path, SaveOptions{}).Written());
  QCOMPARE(Shown(ReadFile(path)), Shown("N10 G0 X1\r\nN20 G1 Y2\r\n"));

  // A result with no undo left stays modified until it is saved.
  doc.PutCommandResult("N10 G0 X5\r\n", NcDocument::UndoAfter::Cleared);
  QVERIFY(doc.IsModified());
  std::string storage;
  QCOMPARE(Shown(std::string(doc.FileText(storage))), Shown("N10 G0 X5\r\n"));
}

void NcDocumentTest::backupKeepsThePreviousFileAndFailuresLeaveItAlone() {
  QTemporaryDir dir;
  const QString path = dir.filePath("part.nc");
  WriteFile(path, "OLD\r\n");
  NcDocument doc;
  QVERIFY(doc.Load(path, LoadOptions{}).loaded);
  doc.SetText("NEW");
  SaveOptions backup;
  backup.backup = true;
  QVERIFY(doc.Save(path, backup).Written());
  QCOMPARE(Shown(ReadFile(dir.filePath("part.bak"))), Shown("OLD\r\n"));
  QCOMPARE(Shown(ReadFile(path)), Shown("NEW\r\n"));

  // A folder that is gone: nothing written, the document still modified.
  doc.SetText("NEWER");
  const SaveOutcome failed = doc.Save(dir.filePath("gone/part.nc"), SaveOptions{});
  QCOMPARE(failed.status, SaveOutcome::Status::WriteFailed);
  QVERIFY(!failed.error.isEmpty());
  QVERIFY(doc.IsModified());

  // Without the backup copy the file is not replaced.
  QFile::remove(dir.filePath("part.bak"));
  QVERIFY(QDir(dir.path()).mkdir("part.bak"));
  const SaveOutcome noBackup = doc.Save(path, backup);
  QCOMPARE(noBackup.status, SaveOutcome::Status::BackupFailed);
  QCOMPARE(noBackup.backupPath, dir.filePath("part.bak"));
  QCOMPARE(Shown(ReadFile(path)), Shown("NEW\r\n"));

  // A copy elsewhere leaves the document modified.
  SaveOptions copy;
  copy.clearModified = false;
  QVERIFY(doc.Save(dir.filePath("copy.nc"), copy).Written());
  QVERIFY(doc.IsModified());
}

void NcDocumentTest::readOnlyRefusesEditsAndAFailedReadChangesNothing() {
  QTemporaryDir dir;
  const QString path = dir.filePath("ro.nc");
  WriteFile(path, "G0 X1\nG1 Y2\n");
  NcDocument doc;
  QVERIFY(doc.Load(path, LoadOptions{}).loaded);
  doc.SetReadOnly(true);
  QVERIFY(doc.RefusesEdits());
  doc.SetReadOnly(false);
  doc.SetLocked(true);
  QVERIFY(doc.RefusesEdits());
  doc.SetLocked(false);
  QVERIFY(!doc.RefusesEdits());

  QVERIFY(!doc.Load(dir.filePath("missing.nc"), LoadOptions{}).loaded);
  QCOMPARE(doc.Path(), path);
  QCOMPARE(doc.LineBreak(), LineBreakForm::Lf);
  QCOMPARE(Shown(Bytes(doc)), Shown("G0 X1\nG1 Y2\n"));
}

// The document decides its type as it reads: text mode first, then the type
// the option set of its extension names, else what its first lines hold. A
// read that fails leaves the type the document had.
void NcDocumentTest::readDecidesTheTypeOfTheProgram() {
  settings::OptionSets sets;
  sets.Ini().LoadFromText("[cl]\nFContents=2\n");
  sets.RebuildFileTypes();
  sets.SetUseEBO(true);
  // Its lines alone make a text file; as a ".cl" file it is an APT program.
  const std::string tapeHeader = "$$ TURNING\r\n$$ OP 10\r\nTOOL/4\r\n";
  const struct {
    const char* name;
    const char* file;
    std::string bytes;
    bool textMode;
    int type;
  } cases[] = {
      {"the option set of the extension", "lathe.cl", tapeHeader, false, FileTypeAptCl},
      {"no option set: the lines", "lathe.apt", tapeHeader, false, FileTypeText},
      {"G-code lines, LF", "mill.nc", "G0 X0\nG1 X5 F100\nM30\n", false, FileTypeGCode},
      {"conversational lines, CR", "part.h", "0 BEGIN PGM P MM\r1 L X+5 FMAX\r2 END PGM P MM\r",
       false, FileTypeConversational},
      {"text mode over the option set", "lathe.cl", tapeHeader, true, FileTypeText},
      {"an empty program is G-code", "empty.nc", "", false, FileTypeGCode},
  };
  QTemporaryDir dir;
  for (const auto& c : cases) {
    const QString path = dir.filePath(c.file);
    WriteFile(path, c.bytes);
    NcDocument doc;
    LoadOptions options;
    options.textMode = c.textMode;
    options.typeSets = &sets;
    QVERIFY2(doc.Load(path, options).loaded, c.name);
    QVERIFY2(doc.FileType() == c.type, c.name);
    // A failed read keeps it, whatever the rule would say of another file.
    options.textMode = !c.textMode;
    QVERIFY2(!doc.Load(dir.filePath("missing.nc"), options).loaded, c.name);
    QVERIFY2(doc.FileType() == c.type, c.name);
  }
}

void NcDocumentTest::editorShowsTheDocumentAndEditsItsText() {
  QTemporaryDir dir;
  const QString path = dir.filePath("view.nc");
  WriteFile(path, "G0 X1\r\nG1 Y2\r\n");
  NcDocument doc;
  QsciScintilla view;
  doc.ShowIn(&view);
  QVERIFY(doc.Load(path, LoadOptions{}).loaded);
  QCOMPARE(view.text(), QString("G0 X1\r\nG1 Y2"));
  QVERIFY(!view.isModified());

  // A key in the editor changes the document's text.
  view.setCursorPosition(1, 5);
  QTest::keyClicks(&view, "0");
  QCOMPARE(Shown(Bytes(doc)), Shown("G0 X1\r\nG1 Y20"));
  QVERIFY(doc.IsModified());
  QVERIFY(view.isModified());

  // The document's own edit and save show in the editor.
  doc.ReplaceRange(0, 2, "G1");
  QCOMPARE(view.text(0), QString("G1 X1\r\n"));
  QVERIFY(doc.Save(path, SaveOptions{}).Written());
  QVERIFY(!view.isModified());
  doc.SetReadOnly(true);
  QVERIFY(view.isReadOnly());
}

QTEST_MAIN(NcDocumentTest)
#include "nc_document_test.moc"
