// Document windows on real files: loading rules, saving (safely), Save As,
// backups, failures, read-only second opens, close questions, recent files
// and Insert File.
#include <Qsci/qsciscintilla.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <memory>

#include "appcore/file_dialogs.h"
#include "shell/command_line.h"
#include "shell/document_text.h"
#include "shell/file_commands.h"
#include "shell/main_form.h"
#include "shell/main_form_parts.h"
#include "shell/mdi_child.h"
#include "shell/ncdoc/file_loading.h"
#include "shell/ncdoc/save_names.h"
#include "start_main_form.h"
#include "tests/support/main_form_access.h"
#include "tests/support/recording_message_service.h"

using namespace corvelle;
using corvelle::testing::CloseWithoutQuestions;
using corvelle::testing::PartsOf;
using platform::MessageButton;
using platform::MessageIcon;
using platform::RecordingMessageService;
using platform::ScopedMessageService;

namespace {

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  QVERIFY(f.open(QIODevice::WriteOnly));
  QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return "<missing>";
  return f.readAll();
}

// The default stand-in for NUL bytes.
constexpr char kNotSign = static_cast<char>(172);

QByteArray EditorBytesOf(TMDIChild* child) {
  return QByteArray::fromStdString(child->GetEditorText());
}

// Answers the file dialogs with scripted picks.
class ScriptedDialogs : public FileDialogService {
 public:
  struct Pick {
    QStringList files;
    int filterIndex = 1;
    bool readOnly = false;
  };
  bool RunOpen(QWidget*, FileDialogRequest& request) override { return Answer(request); }
  bool RunSave(QWidget*, FileDialogRequest& request) override { return Answer(request); }
  void Script(Pick pick) { picks.push_back(std::move(pick)); }
  std::vector<Pick> picks;
  std::vector<FileDialogRequest> asked;

 private:
  bool Answer(FileDialogRequest& request) {
    asked.push_back(request);
    if (picks.empty()) return false;  // cancelled
    const Pick pick = picks.front();
    picks.erase(picks.begin());
    request.files = pick.files;
    request.filterIndex = pick.filterIndex;
    request.readOnlyTicked = pick.readOnly;
    return !pick.files.isEmpty();
  }
};

// The main window as a view-mode run has it, without the start-up's closing
// for want of a file.
class ViewModeForm : public TMainForm {
 public:
  void StartViewMode() { testing::MainFormAccess::EnterViewMode(*this); }
};

}  // namespace

class DocumentFilesTest : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void loadingAppliesTheByteRules_data();
  void loadingAppliesTheByteRules();
  void loadGivesAFreshDocumentWithTheEditorsSettings();
  void savedUnchangedFilesAreByteIdentical_data();
  void savedUnchangedFilesAreByteIdentical();
  void lineBreaksSurviveTypingAndSave_data();
  void lineBreaksSurviveTypingAndSave();
  void editorAccessibleReportsBytePositions();
  void nulWriteBackIsReportedWhenAsked();
  void typedStandInsBecomeNulsAndTheFilesOwnStay();
  void insertFileGoesInAtTheCaret();
  void saveAsCompletesTheNameFromTheFilter_data();
  void saveAsCompletesTheNameFromTheFilter();
  void saveAsAsksBeforeOverwriting();
  void backupKeepsThePreviousVersion();
  void unwritableFolderKeepsFileAndModifiedFlag();
  void fullDiskNeverLeavesATruncatedProgram();
  void secondOpenIsReadOnlyAndSaveGoesToSaveAs();
  void closeQuestionKeepsTheWindowUnlessSaved();
  void firstWindowIsReusedOnceAndOnlyWhenEmpty();
  void viewModeKeepsDocumentsReadOnly();
  void captionFollowsTheModifiedFlag();
  void recentFilesKeepTwelveNewestFirst();
  void nameHelpers();

 private:
  TMainForm* MakeForm();
  RecordingMessageService messages_;
  ScriptedDialogs dialogs_;
  std::unique_ptr<QTemporaryDir> config_, dir_;
  std::unique_ptr<TMainForm> form_;
  std::unique_ptr<ScopedMessageService> scope_;
};

void DocumentFilesTest::init() {
  config_ = std::make_unique<QTemporaryDir>();
  dir_ = std::make_unique<QTemporaryDir>();
  qputenv("CORVELLE_CONFIG_DIR", config_->path().toLocal8Bit());
  SetProgramArguments({});
  messages_.Clear();
  dialogs_.picks.clear();
  dialogs_.asked.clear();
  SetFileDialogService(&dialogs_);
  scope_ = std::make_unique<ScopedMessageService>(&messages_);
}

void DocumentFilesTest::cleanup() {
  CloseWithoutQuestions(form_);
  SetFileDialogService(nullptr);
  scope_.reset();
}

TMainForm* DocumentFilesTest::MakeForm() {
  form_ = std::make_unique<ViewModeForm>();
  form_->FormCreate();
  form_->show();
  if (!QTest::qWaitForWindowExposed(form_.get())) return nullptr;
  messages_.Clear();
  return form_.get();
}

// --- loading ------------------------------------------------------------------------
constexpr int kBoundaryBytes = 8 << 20;

void DocumentFilesTest::loadingAppliesTheByteRules_data() {
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<char>("standIn");
  QTest::addColumn<bool>("removeNulls");
  QTest::addColumn<QByteArray>("editor");
  QTest::addColumn<QString>("notice");
  const char notSign = static_cast<char>(172);
  QTest::newRow("final CR LF dropped") << QByteArray("G1 X1\r\nM30\r\n") << notSign << false
                                       << QByteArray("G1 X1\r\nM30") << QString();
  QTest::newRow("with a NUL it stays")
      << QByteArray("G1 X1\r\nM30\r\n\0", 13) << notSign << false
      << QByteArray("G1 X1\r\nM30\r\n\xAC") << QString("Null characters are represented by \u00AC");
  QTest::newRow("3 bytes keep their break")
      << QByteArray("A\r\n") << notSign << false << QByteArray("A\r\n") << QString();
  // Every CR becomes LF.
  QTest::newRow("LF CR CR turns every CR into LF")
      << QByteArray("G1\r\nG2\n\r\rM30") << notSign << false << QByteArray("G1\n\nG2\n\n\nM30")
      << QString();
  QTest::newRow("LF line ends are kept")
      << QByteArray("G1 X1\nM30\n") << notSign << false << QByteArray("G1 X1\nM30\n") << QString();
  QTest::newRow("lone CR line ends are kept")
      << QByteArray("G1 X1\rM30\r") << notSign << false << QByteArray("G1 X1\rM30\r") << QString();
  QTest::newRow("remove nulls also removes real stand-ins")
      << QByteArray("%\0\0~G1~\r\n", 9) << '~' << true << QByteArray("%G1\r\n")
      << QString("Null characters were removed");
  QTest::newRow("no NUL keeps the stand-ins")
      << QByteArray("(~)\r\nM30") << '~' << true << QByteArray("(~)\r\nM30") << QString();
  QTest::newRow("8-bit bytes survive")
      << QByteArray("(\x80\x81\xA9\xFF)\r\nM30") << notSign << false
      << QByteArray("(\x80\x81\xA9\xFF)\r\nM30") << QString();

  // Large programs are read in pieces: the rules hold where a pattern straddles
  // a piece boundary (a power of two) and for bytes far from the start.
  const QByteArray lines = QByteArray("G1\r\n").repeated(kBoundaryBytes / 4);
  QTest::newRow("LF CR CR across a read boundary")
      << (lines + "\r\rM30") << notSign << false
      << QByteArray(lines + "\r\rM30").replace('\r', '\n') << QString();
  QTest::newRow("final CR LF across a read boundary")
      << ("%" + lines) << notSign << false << ("%" + lines).chopped(2) << QString();
  QTest::newRow("a late NUL also removes the early stand-ins")
      << ("~" + lines + QByteArray("\0M30", 4)) << '~' << true << (lines + "M30")
      << QString("Null characters were removed");
}

void DocumentFilesTest::loadingAppliesTheByteRules() {
  QFETCH(QByteArray, file);
  QFETCH(char, standIn);
  QFETCH(bool, removeNulls);
  QFETCH(QByteArray, editor);
  QFETCH(QString, notice);
  TMainForm* form = MakeForm();
  QVERIFY(form);
  form->DocumentSettings()->SetNullSubstitute(standIn);
  form->DocumentSettings()->SetRemoveNulls(removeNulls);
  form->DocumentSettings()->SetWarnInfo(1);
  const QString path = dir_->path() + "/p.nc";
  WriteBytes(path, file);
  form->OpenFileInChild(path, false);
  TMDIChild* child = form->ActiveChild();
  QCOMPARE(EditorBytesOf(child), editor);
  QCOMPARE(child->Document().Path(), path);
  QCOMPARE(child->Document().Extension(), QString("nc"));
  QVERIFY(!child->IsModified());
  if (notice.isEmpty()) {
    QVERIFY(messages_.Shown().empty());
  } else {
    QCOMPARE(messages_.Shown().size(), size_t(1));
    QCOMPARE(messages_.Shown()[0].text, notice);
    QCOMPARE(child->LastMessage(), notice);
  }
}

// A load puts a new document in the editor's place: what the editor keeps
// with its document (8-bit bytes, tab width, line-break form, read-only) comes
// along, and nothing of the text it replaced is left to undo.
void DocumentFilesTest::loadGivesAFreshDocumentWithTheEditorsSettings() {
  TMainForm* form = MakeForm();
  QVERIFY(form);
  TMDIChild* child = form->ActiveChild();
  QTest::keyClicks(child->Editor(), "G0 X5");
  QVERIFY(child->IsModified());
  // C3 A9 is one character in UTF-8 and two in the 8-bit document.
  const QByteArray file("(\xC3\xA9)\nM30\n");
  const QString path = dir_->path() + "/p.nc";
  WriteBytes(path, file);
  QVERIFY(child->LoadFile(path, false));
  QCOMPARE(EditorBytesOf(child), file);
  QVERIFY(!child->IsModified());
  QVERIFY(!child->Editor()->isUndoAvailable());
  PartsOf(*form).commands->mnuEditClick();
  QVERIFY(!form->Action("mnuEUndo")->isEnabled());
  child->Editor()->undo();
  QCOMPARE(EditorBytesOf(child), file);
  QCOMPARE(child->Editor()->tabWidth(), 1);

  constexpr long kAfterC3 = 2;
  child->Editor()->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 1UL);
  QTest::keyClick(child->Editor(), Qt::Key_Right);
  QCOMPARE(child->Editor()->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS), kAfterC3);
  QTest::keyClick(child->Editor(), Qt::Key_End);
  QTest::keyClick(child->Editor(), Qt::Key_Return);
  QCOMPARE(EditorBytesOf(child), QByteArray("(\xC3\xA9)\n\nM30\n"));

  // A document read without the window's own clean-up, streaming and with
  // the whole text read first (LF CR CR): a read-only one stays read-only in
  // its editor, and the edit it held is not left to undo.
  const QString punched = dir_->path() + "/punched.nc";
  WriteBytes(punched, "G1\n\r\rM30");
  const std::pair<QString, QByteArray> loads[] = {{path, file}, {punched, "G1\n\n\nM30"}};
  for (const auto& [from, text] : loads) {
    QsciScintilla editor;
    NcDocument document;
    document.ShowIn(&editor);
    editor.insert("old");
    QVERIFY(editor.isUndoAvailable());
    document.SetReadOnly(true);
    QVERIFY(document.Load(from, LoadOptions{}).loaded);
    QCOMPARE(QByteArray::fromStdString(std::string(EditorBytes(&editor))), text);
    QVERIFY(editor.isReadOnly());
    QVERIFY(!editor.isModified());
    QVERIFY(!editor.isUndoAvailable());
  }
}

void DocumentFilesTest::savedUnchangedFilesAreByteIdentical_data() {
  QTest::addColumn<QByteArray>("file");
  QTest::newRow("plain program") << QByteArray("%\r\nG1 X1\r\nM30\r\n");
  QTest::newRow("trailing blank line") << QByteArray("G1 X1\r\nM30\r\n\r\n");
  QTest::newRow("NUL leader and trailer") << QByteArray("\0\0\0%\r\nG1 X1\r\nM30\r\n\0\0", 21);
  QTest::newRow("8-bit bytes") << QByteArray("(\x80\x8D\xE9\xFF)\r\nM30\r\n");
  QTest::newRow("LF line ends") << QByteArray("%\nG1 X1\nM30\n%\n");
  QTest::newRow("CR line ends") << QByteArray("%\rG1 X1\rM30\r%\r");
  QTest::newRow("mixed, LF first") << QByteArray("G1\nG2\r\nG3\rM30");
  // Bytes of every value, lone CRs and LFs among them: nothing may be added.
  // The stand-in character itself among them (0xAC, as NULs become) stays
  // what it was: only the NULs were shown as it.
  QByteArray binary;
  for (int i = 0; i < 720; ++i) binary += static_cast<char>((i * 37 + 11) % 256);
  binary += "\n\r\n\r\n\n\r";
  QVERIFY(binary.contains(kNotSign) && binary.contains('\0'));
  QTest::newRow("binary file") << binary;
  QTest::newRow("real stand-ins without NULs") << QByteArray("%\r\n(\xAC\xAC 5)\r\nM30\r\n\xAC");
  // Read in pieces: stand-ins far from the start keep their places.
  QTest::newRow("real stand-ins beside NULs in a large file")
      << (QByteArray("\0\0%\r\n", 5) + QByteArray("G1 X1 (\xAC)\r\n").repeated(kBoundaryBytes / 8) +
          QByteArray("\xAC\0M30\r\n", 7));
}

void DocumentFilesTest::savedUnchangedFilesAreByteIdentical() {
  QFETCH(QByteArray, file);
  TMainForm* form = MakeForm();
  QVERIFY(form);
  form->DocumentSettings()->SetWarnInfo(0);
  const QString path = dir_->path() + "/p.nc";
  WriteBytes(path, file);
  form->OpenFileInChild(path, false);
  // Remove the file first, so the save is seen to write it (a file written
  // by somebody else meanwhile would make the save ask first).
  QVERIFY(QFile::remove(path));
  form->ActiveChild()->SetModified(true);
  form->mnuFSaveClick();
  QCOMPARE(ReadBytes(path), file);
  QVERIFY(!form->ActiveChild()->IsModified());
  QVERIFY(messages_.Shown().empty());

  // A key typed at the start leaves the editor's text in two blocks, the
  // typed byte before its gap and the whole file behind it: the save writes
  // both, the NULs, stand-ins and final line break behind the gap as they were.
  QsciScintilla* editor = form->ActiveChild()->Editor();
  editor->setCursorPosition(0, 0);
  QTest::keyClick(editor, Qt::Key_X, Qt::ShiftModifier);
  QVERIFY(form->ActiveChild()->IsModified());
  form->mnuFSaveClick();
  QCOMPARE(ReadBytes(path), "X" + file);
  QVERIFY(!form->ActiveChild()->IsModified());
  QVERIFY(messages_.Shown().empty());
}

void DocumentFilesTest::lineBreaksSurviveTypingAndSave_data() {
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<QByteArray>("saved");
  QTest::addColumn<LineBreakForm>("form");
  QTest::newRow("LF") << QByteArray("G1 X1\nM30\n") << QByteArray("P\nQG1 X12\n\nM30\n")
                      << LineBreakForm::Lf;
  QTest::newRow("CR") << QByteArray("G1 X1\rM30\r") << QByteArray("P\rQG1 X12\r\rM30\r")
                      << LineBreakForm::Cr;
  QTest::newRow("CR LF") << QByteArray("G1 X1\r\nM30\r\n")
                         << QByteArray("P\r\nQG1 X12\r\n\r\nM30\r\n") << LineBreakForm::CrLf;
}

// A character and an Enter typed at the end of the first line, two lines
// pasted at the top (with CR LF, as the clipboard holds them), then Save: the
// new line breaks and every old one are in the form the file was read with.
void DocumentFilesTest::lineBreaksSurviveTypingAndSave() {
  QFETCH(QByteArray, file);
  QFETCH(QByteArray, saved);
  QFETCH(LineBreakForm, form);
  TMainForm* window = MakeForm();
  QVERIFY(window);
  window->DocumentSettings()->SetWarnInfo(0);
  const QString path = dir_->path() + "/p.nc";
  WriteBytes(path, file);
  window->OpenFileInChild(path, false);
  TMDIChild* child = window->ActiveChild();
  // The document knows the form it was read with.
  QCOMPARE(child->Document().LineBreak(), form);
  child->Editor()->setCursorPosition(0, 5);
  QTest::keyClick(child->Editor(), Qt::Key_2);
  QTest::keyClick(child->Editor(), Qt::Key_Return);
  QGuiApplication::clipboard()->setText("P\r\nQ");
  child->Editor()->setCursorPosition(0, 0);
  window->Action("mnuEPaste")->trigger();
  window->mnuFSaveClick();
  QCOMPARE(ReadBytes(path), saved);
}

// Screen readers see the document through the editor's text interface:
// offsets are byte positions and text is Windows-1252 (0x80 is the euro sign).
void DocumentFilesTest::editorAccessibleReportsBytePositions() {
  TMainForm* form = MakeForm();
  QVERIFY(form);
  const QByteArray file("(\x80\xC4)\r\nM30");
  const QString path = dir_->path() + "/p.nc";
  WriteBytes(path, file);
  form->OpenFileInChild(path, false);
  QsciScintilla* editor = form->ActiveChild()->Editor();
  constexpr int kAfterM = 7;  // "(", 0x80, 0xC4, ")", CR, LF, "M"
  editor->setCursorPosition(1, 1);
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(editor);
  QVERIFY(iface);
  QCOMPARE(iface->role(), QAccessible::EditableText);
  QAccessibleTextInterface* text = iface->textInterface();
  QVERIFY(text);
  QCOMPARE(text->characterCount(), file.size());
  QCOMPARE(text->cursorPosition(), kAfterM);
  QCOMPARE(text->text(0, 4), QString::fromUtf16(u"(\u20AC\u00C4)"));
  QCOMPARE(text->text(kAfterM - 1, file.size()), QString("M30"));
  text->setSelection(0, 1, 3);
  QCOMPARE(QByteArray::fromStdString(SelectedBytes(editor)), QByteArray("\x80\xC4"));
  int start = -1;
  int end = -1;
  text->selection(0, &start, &end);
  QCOMPARE(start, 1);
  QCOMPARE(end, 3);
  text->setCursorPosition(kAfterM + 1);
  QCOMPARE(editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS), long(kAfterM + 1));
}

void DocumentFilesTest::nulWriteBackIsReportedWhenAsked() {
  TMainForm* form = MakeForm();
  QVERIFY(form);
  form->DocumentSettings()->SetNullSubstitute('~');
  form->DocumentSettings()->SetWarnInfo(2);
  const QString path = dir_->path() + "/p.nc";
  WriteBytes(path, QByteArray("%\0G1\r\n", 6));
  form->OpenFileInChild(path, false);
  QVERIFY(form->Files().SaveDocumentFile(form->ActiveChild()->Document(), path, true));
  QCOMPARE(ReadBytes(path), QByteArray("%\0G1\r\n", 6));
  QCOMPARE(messages_.Shown().size(), size_t(1));
  QCOMPARE(messages_.Shown()[0].text, QString("~  characters were changed to nulls in saved file"));
  // A copy written elsewhere leaves the document modified.
  form->ActiveChild()->SetModified(true);
  QVERIFY(form->Files().SaveDocumentFile(form->ActiveChild()->Document(), dir_->path() + "/copy.nc",
                                         false));
  QVERIFY(form->ActiveChild()->IsModified());
}

// The stand-in character the file held stays itself, also after edits
// before it have moved it; one the user types is a NUL.
void DocumentFilesTest::typedStandInsBecomeNulsAndTheFilesOwnStay() {
  TMainForm* form = MakeForm();
  QVERIFY(form);
  form->DocumentSettings()->SetNullSubstitute('~');
  form->DocumentSettings()->SetWarnInfo(0);
  const QString path = dir_->path() + "/p.nc";
  WriteBytes(path, QByteArray("%\0G1 (~)\r\n", 10));
  form->OpenFileInChild(path, false);
  QsciScintilla* editor = form->ActiveChild()->Editor();
  editor->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, 0UL, "N1 ");
  editor->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, 1UL, "~");
  QVERIFY(form->Files().SaveDocumentFile(form->ActiveChild()->Document(), path, true));
  QCOMPARE(ReadBytes(path), QByteArray("N1 %\0G1 (~)\r\n\0", 14));
}

void DocumentFilesTest::insertFileGoesInAtTheCaret() {
  TMainForm* form = MakeForm();
  QVERIFY(form);
  form->DocumentSettings()->SetNullSubstitute('~');
  form->DocumentSettings()->SetRemoveNulls(true);
  const QString insert = dir_->path() + "/ins.nc";
  WriteBytes(insert, QByteArray("G2\0\r\n", 5));
  TMDIChild* child = form->ActiveChild();
  child->SetEditorText("G1~\r\nM30");
  child->Editor()->setCursorPosition(1, 0);
  dialogs_.Script({{insert}});
  form->mnuFInsertClick();
  // The final break of an inserted file stays; the document's own "~" goes too.
  QCOMPARE(EditorBytesOf(child), QByteArray("G1\r\nG2\r\nM30"));
  QCOMPARE(dialogs_.asked.back().title, QString("Insert a File"));
  QVERIFY(child->IsModified());
  child->Editor()->undo();  // the whole insert, its removals too
  QCOMPARE(EditorBytesOf(child), QByteArray("G1~\r\nM30"));

  // A missing file is reported and nothing changes.
  dialogs_.Script({{dir_->path() + "/gone.nc"}});
  form->mnuFInsertClick();
  QCOMPARE(messages_.Shown().back().text, QString("Unable to read file"));
  QCOMPARE(messages_.Shown().back().icon, MessageIcon::Warning);

  // A pipe is refused at once rather than waiting for a writer.
  const QString pipe = dir_->path() + "/pipe.nc";
  QVERIFY(mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
  const size_t shownBefore = messages_.Shown().size();
  dialogs_.Script({{pipe}});
  form->mnuFInsertClick();
  QCOMPARE(messages_.Shown().size(), shownBefore + 1);
  QCOMPARE(messages_.Shown().back().text, QString("Unable to read file"));
  QCOMPARE(EditorBytesOf(child), QByteArray("G1~\r\nM30"));

  // Into a document read with LF line ends, a CR LF file comes in with LF.
  const QString lfProgram = dir_->path() + "/lf.nc";
  WriteBytes(lfProgram, "G1\nM30\n");
  form->OpenFileInChild(lfProgram, false);
  TMDIChild* lfChild = form->ActiveChild();
  QVERIFY(lfChild != child);
  WriteBytes(insert, "G2\r\nG3\r\n");
  lfChild->Editor()->setCursorPosition(1, 0);
  dialogs_.Script({{insert}});
  form->mnuFInsertClick();
  QCOMPARE(EditorBytesOf(lfChild), QByteArray("G1\nG2\nG3\nM30\n"));

  // Without a document there is no dialog.
  for (TMDIChild* c : form->Children()) c->SetModified(false);
  form->MdiArea()->closeAllSubWindows();
  const size_t asked = dialogs_.asked.size();
  form->mnuFInsertClick();
  QCOMPARE(dialogs_.asked.size(), asked);
}

// --- Save As ------------------------------------------------------------------------
void DocumentFilesTest::saveAsCompletesTheNameFromTheFilter_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<int>("index");
  QTest::addColumn<QString>("written");
  QTest::newRow("first pair adds .ncd") << "part" << 1 << "part.ncd";
  QTest::newRow("second pair adds nothing") << "part" << 2 << "part";
  QTest::newRow("trailing dot is dropped") << "part." << 1 << "part";
  QTest::newRow("own extension kept") << "part.tap" << 1 << "part.tap";
}

void DocumentFilesTest::saveAsCompletesTheNameFromTheFilter() {
  QFETCH(QString, typed);
  QFETCH(int, index);
  QFETCH(QString, written);
  TMainForm* form = MakeForm();
  QVERIFY(form);
  form->DocumentSettings()->SetFilter("NC Programs|*.ncd|All files (*.*)|*.*");
  TMDIChild* child = form->ActiveChild();
  child->SetEditorText("G1 X1\r\nM30\r\n");
  child->SetModified(true);
  dialogs_.Script({{dir_->path() + "/" + typed}, index});
  form->mnuFSaveAsClick();
  const QString path = dir_->path() + "/" + written;
  QCOMPARE(ReadBytes(path), QByteArray("G1 X1\r\nM30\r\n"));
  QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList{written});
  QCOMPARE(child->Document().Path(), path);
  QCOMPARE(child->Document().Extension(), ExtensionOf(path));
  QCOMPARE(child->windowTitle(), written);
  QVERIFY(!child->IsModified());
  QCOMPARE(form->DocumentSettings()->GetRecentFile(0), path.toStdString());
  QVERIFY(!form->Startup().ReuseFirstWindow);
  // The dialog of an untitled window starts empty in the default save folder.
  QCOMPARE(dialogs_.asked[0].fileName, QString());
  QCOMPARE(dialogs_.asked[0].filter, QString("NC Programs|*.ncd|All files (*.*)|*.*"));
}

void DocumentFilesTest::saveAsAsksBeforeOverwriting() {
  TMainForm* form = MakeForm();
  QVERIFY(form);
  const QString part = dir_->path() + "/part";
  WriteBytes(part, "old");
  TMDIChild* child = form->ActiveChild();
  child->SetEditorText("new");
  child->SetModified(true);
  const QString before = child->Document().Path();

  // "part." is "part" once its dot is gone, and that file exists.
  messages_.ScriptAnswer(platform::kNo);
  dialogs_.Script({{part + "."}, 1});
  QVERIFY(!form->Files().SaveFileAs(child));
  QCOMPARE(messages_.Shown().size(), size_t(1));
  const auto& question = messages_.Shown()[0];
  QCOMPARE(question.text, QString("part exists. Do you want to overwrite it?"));
  QCOMPARE(question.buttons, platform::kYes | platform::kNo);
  QCOMPARE(question.defaultButton, platform::kNo);
  QCOMPARE(question.icon, MessageIcon::Question);
  QCOMPARE(ReadBytes(part), QByteArray("old"));
  QCOMPARE(child->Document().Path(), before);
  QVERIFY(child->IsModified());

  messages_.ScriptAnswer(platform::kYes);
  dialogs_.Script({{part}, 2});
  QVERIFY(form->Files().SaveFileAs(child));
  QCOMPARE(ReadBytes(part), QByteArray("new"));
  QCOMPARE(child->Document().Path(), part);
}

// --- backups and failures -----------------------------------------------------------
void DocumentFilesTest::backupKeepsThePreviousVersion() {
  TMainForm* form = MakeForm();
  QVERIFY(form);
  form->DocumentSettings()->SetAutoBackup(true);
  const QString prog = dir_->path() + "/prog.nc", bak = dir_->path() + "/prog.bak";
  WriteBytes(prog, "v0\r\n");
  WriteBytes(bak, "older");
  form->OpenFileInChild(prog, false);
  TMDIChild* child = form->ActiveChild();
  child->SetEditorText("v1");
  QVERIFY(form->Files().SaveDocumentFile(child->Document(), prog, true));
  QCOMPARE(ReadBytes(bak), QByteArray("v0\r\n"));
  child->SetEditorText("v2");
  QVERIFY(form->Files().SaveDocumentFile(child->Document(), prog, true));
  QCOMPARE(ReadBytes(prog), QByteArray("v2\r\n"));  // the final break the loader took
  QCOMPARE(ReadBytes(bak), QByteArray("v1\r\n"));   // the first saved version

  // Saving a .bak file itself, in any letter case, makes no backup.
  const QString upper = dir_->path() + "/keep.BAK";
  WriteBytes(upper, "x");
  QVERIFY(form->Files().SaveDocumentFile(child->Document(), upper, true));
  QCOMPARE(QDir(dir_->path()).entryList({"keep.*"}, QDir::Files), QStringList{"keep.BAK"});
}

void DocumentFilesTest::unwritableFolderKeepsFileAndModifiedFlag() {
  TMainForm* form = MakeForm();
  QVERIFY(form);
  form->DocumentSettings()->SetAutoBackup(true);
  const QString folder = dir_->path() + "/locked";
  QVERIFY(QDir().mkdir(folder));
  const QString prog = folder + "/prog.nc";
  WriteBytes(prog, "G1\r\nM30\r\n");
  form->OpenFileInChild(prog, false);
  TMDIChild* child = form->ActiveChild();
  child->SetEditorText("changed");
  QVERIFY(child->IsModified());
  QFile::setPermissions(dir_->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadOther | QFile::ExeOther);
  QFile::setPermissions(folder,
                        QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
  // Root writes anywhere: the save runs as an ordinary user.
  const bool root = geteuid() == 0;
  if (root) QCOMPARE(seteuid(65534), 0);
  form->mnuFSaveClick();
  if (root) QCOMPARE(seteuid(0), 0);
  QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

  QCOMPARE(ReadBytes(prog), QByteArray("G1\r\nM30\r\n"));
  QVERIFY(child->IsModified());
  QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"prog.nc"});
  QCOMPARE(messages_.Shown().size(), size_t(1));
  QCOMPARE(messages_.Shown()[0].caption, QString("Ambrith Corvelle"));
  QCOMPARE(messages_.Shown()[0].icon, MessageIcon::Error);
  QVERIFY(messages_.Shown()[0].text.contains("denied", Qt::CaseInsensitive));
  QVERIFY(messages_.Shown()[0].text.contains(prog));
}

void DocumentFilesTest::fullDiskNeverLeavesATruncatedProgram() {
  TMainForm* form = MakeForm();
  QVERIFY(form);
  const QString folder = dir_->path() + "/small";
  QVERIFY(QDir().mkdir(folder));
  // A 64 KB file system where we may mount one; else a 64 KB file-size limit.
  const bool mounted =
      ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=64k") == 0;
  struct rlimit old {};
  getrlimit(RLIMIT_FSIZE, &old);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  if (!mounted) {
    struct rlimit small = old;
    small.rlim_cur = 64 * 1024;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
  }
  const QString prog = folder + "/prog.nc";
  const QByteArray original = QByteArray("G1 X1\r\n").repeated(2000) + "M30\r\n";  // ~14 KB
  WriteBytes(prog, original);
  form->OpenFileInChild(prog, false);
  TMDIChild* child = form->ActiveChild();
  child->SetEditorText(std::string(200 * 1024, 'X'));
  form->mnuFSaveClick();
  const QByteArray after = ReadBytes(prog);
  const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
  if (mounted) {
    ::umount(QFile::encodeName(folder).constData());
  } else {
    setrlimit(RLIMIT_FSIZE, &old);
  }
  std::signal(SIGXFSZ, oldHandler);

  QCOMPARE(after, original);
  QCOMPARE(left, QStringList{"prog.nc"});  // no temporary file left behind
  QVERIFY(child->IsModified());
  QCOMPARE(messages_.Shown().size(), size_t(1));
  QVERIFY(messages_.Shown()[0].text.startsWith("Cannot save " + prog));
  QCOMPARE(messages_.Shown()[0].icon, MessageIcon::Error);
}

// --- windows ------------------------------------------------------------------------
void DocumentFilesTest::secondOpenIsReadOnlyAndSaveGoesToSaveAs() {
  TMainForm* form = MakeForm();
  QVERIFY(form);
  const QString x = dir_->path() + "/x.nc";
  WriteBytes(x, "G1\r\nM30\r\n");
  dialogs_.Script({{x}});
  dialogs_.Script({{x}});
  form->mnuFOpenClick();
  form->mnuFOpenClick();
  QCOMPARE(form->Children().size(), 2);
  TMDIChild* second = form->ActiveChild();
  QCOMPARE(second->windowTitle(), QString("x.nc (Read Only)"));
  QVERIFY(second->Document().IsReadOnly());
  QVERIFY(second->Editor()->isReadOnly());
  QVERIFY(!form->Action("mnuFSave")->isEnabled());
  // Another file whose name differs only in letter case is not the same file.
  const QString upper = dir_->path() + "/X.nc";
  WriteBytes(upper, "G0\r\n");
  QVERIFY(!form->IsFileOpenInChild(upper));

  // Save on a read-only document (Ctrl+S reaches it even with the item off)
  // goes to Save As; cancelling writes nothing.
  second->Editor()->setReadOnly(false);
  second->SetEditorText("edited");
  const size_t asked = dialogs_.asked.size();
  form->mnuFSaveClick();
  QCOMPARE(dialogs_.asked.size(), asked + 1);
  QCOMPARE(dialogs_.asked.back().fileName, QString());  // read-only: starts empty
  QCOMPARE(ReadBytes(x), QByteArray("G1\r\nM30\r\n"));

  // Save As under a new name makes the window writable.
  dialogs_.Script({{dir_->path() + "/y.nc"}});
  form->mnuFSaveAsClick();
  QVERIFY(!second->Document().IsReadOnly());
  QCOMPARE(second->windowTitle(), QString("y.nc"));
  QVERIFY(form->Action("mnuFSave")->isEnabled());
}

void DocumentFilesTest::closeQuestionKeepsTheWindowUnlessSaved() {
  TMainForm* form = MakeForm();
  QVERIFY(form);
  const QString prog = dir_->path() + "/prog.nc";
  WriteBytes(prog, "G1\r\nM30\r\n");
  form->OpenFileInChild(prog, false);
  TMDIChild* child = form->ActiveChild();
  child->SetEditorText("G2");

  messages_.ScriptAnswer(platform::kCancel);
  form->mnuFCloseClick();
  QCOMPARE(form->Children().size(), 1);
  const auto& question = messages_.Shown()[0];
  QCOMPARE(question.text, prog + "\n\nFile has been changed. Do you want to save it?");
  QCOMPARE(question.buttons, platform::kYes | platform::kNo | platform::kCancel);
  QCOMPARE(question.defaultButton, platform::kCancel);
  QCOMPARE(question.icon, MessageIcon::Warning);
  QCOMPARE(question.caption, QString("Ambrith Corvelle"));

  // Yes with a save that fails keeps the window and its text.
  QFile::setPermissions(dir_->path(),
                        QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
  const bool root = geteuid() == 0;
  if (root) QCOMPARE(seteuid(65534), 0);
  messages_.ScriptAnswer(platform::kYes);
  form->mnuFCloseClick();
  if (root) QCOMPARE(seteuid(0), 0);
  QFile::setPermissions(dir_->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QCOMPARE(form->Children().size(), 1);
  QCOMPARE(EditorBytesOf(child), QByteArray("G2"));

  // Yes that saves closes it.
  messages_.ScriptAnswer(platform::kYes);
  form->mnuFCloseClick();
  QTRY_COMPARE(form->Children().size(), 0);
  QCOMPARE(ReadBytes(prog), QByteArray("G2\r\n"));

  // An untitled window asks with its caption; Yes then Save As cancelled keeps it.
  form->mnuFNewClick();
  TMDIChild* untitled = form->ActiveChild();
  untitled->SetEditorText("G3");
  messages_.Clear();
  messages_.ScriptAnswer(platform::kYes);
  form->mnuFCloseClick();
  QCOMPARE(form->Children().size(), 1);
  QCOMPARE(messages_.Shown()[0].text,
           QString("Untitled:1 *\n\nFile has been changed. Do you want to save it?"));
  // No closes without saving.
  messages_.ScriptAnswer(platform::kNo);
  form->mnuFCloseClick();
  QTRY_COMPARE(form->Children().size(), 0);
}

void DocumentFilesTest::firstWindowIsReusedOnceAndOnlyWhenEmpty() {
  TMainForm* form = MakeForm();
  QVERIFY(form);
  const QString a = dir_->path() + "/a.nc", b = dir_->path() + "/b.nc";
  WriteBytes(a, "A\r\n");
  WriteBytes(b, "B\r\n");
  QCOMPARE(form->Children().size(), 1);
  TMDIChild* first = form->ActiveChild();
  QCOMPARE(first->windowTitle(), QString("Untitled:1"));
  first->SetEditorText("typed");  // no longer empty: not reused
  form->OpenFileInChild(a, false);
  QCOMPARE(form->Children().size(), 2);
  QCOMPARE(EditorBytesOf(first), QByteArray("typed"));
  first->SetModified(false);
  form->OpenFileInChild(b, false);  // reuse ends with the first open
  QCOMPARE(form->Children().size(), 3);

  // New numbers by the count of windows, so a number can repeat.
  form->Children().first()->parentWidget()->close();
  QTRY_COMPARE(form->Children().size(), 2);
  form->mnuFNewClick();
  QCOMPARE(form->ActiveChild()->windowTitle(), QString("Untitled:3"));
  QCOMPARE(form->ActiveChild()->Document().Path(), QString("^~^3"));

  // The File menu with no document disables the document items.
  for (TMDIChild* c : form->Children()) c->SetModified(false);
  form->MdiArea()->closeAllSubWindows();
  form->mnuFileClick();
  for (const char* name : {"mnuFSave", "mnuFSaveAs", "mnuFInsert"}) {
    QVERIFY2(!form->Action(name)->isEnabled(), name);
  }
  QVERIFY(form->Action("mnuFNew")->isEnabled());
}

void DocumentFilesTest::viewModeKeepsDocumentsReadOnly() {
  TMainForm* form = MakeForm();
  QVERIFY(form);
  static_cast<ViewModeForm*>(form)->StartViewMode();
  const QString prog = dir_->path() + "/prog.nc";
  WriteBytes(prog, "G1\r\nM30\r\n");
  form->OpenFileInChild(prog, false);
  TMDIChild* child = form->ActiveChild();
  QVERIFY(child->Editor()->isReadOnly());
  QVERIFY(!child->Document().IsReadOnly());
  QVERIFY(form->Action("mnuFSave")->isEnabled());  // follows the read-only argument
  form->mnuFileClick();
  QVERIFY(!form->Action("mnuFSaveAs")->isEnabled());
  QVERIFY(!form->Action("mnuFInsert")->isEnabled());
  form->UpdateRecentFilesMenu(prog);
  QVERIFY(form->RecentFileItems().isEmpty());  // kept in the settings, not shown
  QCOMPARE(form->DocumentSettings()->GetRecentFile(0), prog.toStdString());
}

void DocumentFilesTest::captionFollowsTheModifiedFlag() {
  TMainForm* form = MakeForm();
  QVERIFY(form);
  TMDIChild* child = form->ActiveChild();
  QTest::keyClicks(child->Editor(), "g1x");
  QCOMPARE(child->windowTitle(), QString("Untitled:1 *"));
  QCOMPARE(EditorBytesOf(child), QByteArray("G1X"));  // typed letters upper-cased
  QTRY_COMPARE(child->StatusText(), QString("1/1  : 4"));
  child->SetModified(false);
  QCOMPARE(child->windowTitle(), QString("Untitled:1"));
  // A caption that ends in "*" for another reason loses two characters.
  child->setWindowTitle("odd*");
  child->text1ShowStatus();
  QCOMPARE(child->windowTitle(), QString("od"));
}

void DocumentFilesTest::recentFilesKeepTwelveNewestFirst() {
  TMainForm* form = MakeForm();
  QVERIFY(form);
  QStringList paths;
  for (int i = 0; i < 13; ++i) {
    paths << dir_->path() + QString("/f%1.nc").arg(i);
    WriteBytes(paths.last(), "G1\r\n");
  }
  auto shown = [form] {
    QStringList texts;
    // Each item is its number, the number's last digit its access key, then the path.
    for (QAction* item : form->RecentFileItems()) {
      const QString number = QString::number(texts.size() + 1);
      const QString key = number.left(number.size() - 1) + '&' + number.right(1) + ' ';
      if (!item->text().startsWith(key)) return QStringList{item->text()};
      texts << item->text().mid(key.size()).replace("&&", "&");
    }
    return texts;
  };
  for (int i = 0; i < 3; ++i) {
    dialogs_.Script({{paths[i]}});
    form->mnuFOpenClick();
  }
  QCOMPARE(shown(), (QStringList{paths[2], paths[1], paths[0]}));
  form->mnuFmruClick(2);  // f0 again: a second, read-only window
  QCOMPARE(shown(), (QStringList{paths[0], paths[2], paths[1]}));
  QVERIFY(form->ActiveChild()->windowTitle().endsWith(" (Read Only)"));

  for (int i = 3; i < 13; ++i) form->UpdateRecentFilesMenu(paths[i]);
  QCOMPARE(form->RecentFileItems().size(), 12);
  QCOMPARE(shown().size(), 12);  // "10" to "12" numbered as well
  QCOMPARE(shown().first(), paths[12]);
  QVERIFY(!shown().contains(paths[1]));  // the oldest dropped off

  // A deleted file: warning with the full path, the list unchanged.
  QFile::remove(paths[12]);
  const QStringList before = shown();
  form->mnuFmruClick(0);
  QCOMPARE(messages_.Shown().back().text, "File not found: " + paths[12]);
  QCOMPARE(messages_.Shown().back().icon, MessageIcon::Warning);
  QCOMPARE(shown(), before);

  // A long path shows shortened, opens in full.
  const QString deep =
      dir_->path() + "/" + QString("d").repeated(60) + "/" + QString("e").repeated(30) + "/long.nc";
  QVERIFY(QDir().mkpath(QFileInfo(deep).path()));
  WriteBytes(deep, "G1\r\n");
  form->UpdateRecentFilesMenu(deep);
  QCOMPARE(shown().first(), ShortenPath(deep, 80));
  QVERIFY(shown().first().size() <= 80);
  form->mnuFmruClick(0);
  QCOMPARE(form->ActiveChild()->Document().Path(), deep);
}

void DocumentFilesTest::nameHelpers() {
  const QString filter = "NC Programs|*.ncd|All files (*.*)|*.*";
  QCOMPARE(TMainForm::FilterDefaultExtension(filter, 0), QString(".ncd"));
  QCOMPARE(TMainForm::FilterDefaultExtension(filter, 1), QString(".ncd"));
  QCOMPARE(TMainForm::FilterDefaultExtension(filter, 2), QString());
  QCOMPARE(TMainForm::FilterDefaultExtension(filter, 9), QString());
  QCOMPARE(TMainForm::FilterDefaultExtension("A|*.nc;*.tap|B|*", 1), QString(".nc"));
  QCOMPARE(BackupPathFor("/a/prog.nc"), QString("/a/prog.bak"));
  QCOMPARE(BackupPathFor("/a.b/prog"), QString("/a.b/prog.bak"));
  QCOMPARE(BackupPathFor("/a/prog.BaK"), QString());
  QCOMPARE(PosFrom(3, "abc", "c"), 0);
  QCOMPARE(PosFrom(1, "abc", "c"), 3);
  const QString sixty = "/abcdefghijklmnopqrstuvwxy/abcdefghijklmnopqrstuvwxyz/abc.nc";
  QCOMPARE(sixty.size(), 60);
  QCOMPARE(ShortenPath(sixty, 40), "/ab..." + sixty.mid(26));
  QCOMPARE(ShortenPath(sixty, 60), sixty);
  QCOMPARE(QtNameFilters(filter), (QStringList{"NC Programs (*.ncd)", "All files (*.*) (*)"}));
}

QTEST_MAIN(DocumentFilesTest)
#include "document_files_test.moc"
