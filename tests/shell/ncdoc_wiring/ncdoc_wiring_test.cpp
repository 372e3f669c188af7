// NC-aware documents in the real main window: files opened there get their
// file type and colouring, and the document window's change search, marks,
// tool range, applied settings, translated texts and clipboard commands work
// on the document's own editor and settings.
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <string>

#include "appcore/language_table.h"
#include "shell/command_line.h"
#include "shell/main_form.h"
#include "shell/main_form_host.h"
#include "shell/mdi_child.h"
#include "shell/ncdoc/editor_marks.h"
#include "shell/ncdoc/editor_settings.h"
#include "shell/ncdoc/nc_lexer.h"
#include "tests/support/recording_message_service.h"

using namespace corvelle;
using platform::MessageIcon;
using platform::RecordingMessageService;
using platform::ScopedMessageService;
using Sci = QsciScintillaBase;

namespace {

std::string EditorText(TMDIChild* child) { return child->GetEditorText(); }

int CaretLine(TMDIChild* child) {  // 0-based, as the editor counts
  int line = 0, column = 0;
  child->Editor()->getCursorPosition(&line, &column);
  return line;
}

// The style the character looks like.
int StyleAt(QsciScintilla* e, int line, int column) {
  const long pos = e->positionFromLineIndex(line, column);
  return ncdoc::NcLexer::LookOf(
      static_cast<int>(e->SendScintilla(Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(pos))));
}

void Paint(QsciScintilla* e) {
  e->viewport()->repaint();
  QCoreApplication::processEvents();
}

QString Lines(std::initializer_list<const char*> lines) {
  QString text;
  for (const char* line : lines) text += QString::fromLatin1(line) + "\r\n";
  return text;
}

}  // namespace

class NcDocWiringTest : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void openedDocumentGetsItsFileType_data();
  void openedDocumentGetsItsFileType();
  void documentIsColouredWordByWord();
  void keysOnALongLineGoThroughTheDocumentWindow();
  void statusBarCountsTheProgramsBlocks();
  void nextChangeMovesToTheNextChangeBlock();
  void marksThroughHandlersAndPopup();
  void selectToolRangeSelectsTheToolsSection();
  void editorSettingsFollowTheDocumentsOptionSet();
  void languageFileRenamesTheFileTypeList();
  void clipboardCommandsGiveTheEditorsOwnResult();

 private:
  TMainForm* MakeForm(const QStringList& args = {});
  TMDIChild* Open(const QString& name, const QByteArray& bytes);
  RecordingMessageService messages_;
  std::unique_ptr<QTemporaryDir> config_, dir_;
  std::unique_ptr<TMainForm> form_;
  std::unique_ptr<ScopedMessageService> scope_;
};

void NcDocWiringTest::init() {
  config_ = std::make_unique<QTemporaryDir>();
  dir_ = std::make_unique<QTemporaryDir>();
  qputenv("CORVELLE_CONFIG_DIR", config_->path().toLocal8Bit());
  messages_.Clear();
  scope_ = std::make_unique<ScopedMessageService>(&messages_);
}

void NcDocWiringTest::cleanup() {
  if (form_) {
    for (TMDIChild* child : form_->Children()) child->SetModified(false);
    form_->close();
    form_.reset();
  }
  SetProgramArguments({});
  scope_.reset();
}

TMainForm* NcDocWiringTest::MakeForm(const QStringList& args) {
  SetProgramArguments(args);
  form_ = std::make_unique<TMainForm>();
  form_->FormCreate();
  form_->show();
  if (!QTest::qWaitForWindowExposed(form_.get())) return nullptr;
  form_->DocumentSettings()->SetHighlightLetters("NGXT", nullptr);
  form_->DocumentSettings()->SetCommentStarters("(", nullptr);
  messages_.Clear();
  return form_.get();
}

TMDIChild* NcDocWiringTest::Open(const QString& name, const QByteArray& bytes) {
  const QString path = dir_->path() + "/" + name;
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return nullptr;
  f.close();
  form_->OpenFileInChild(path, false);
  TMDIChild* child = form_->ActiveChild();
  return child && child->Document().Path() == path ? child : nullptr;
}

// --- file type ----------------------------------------------------------------------
void NcDocWiringTest::openedDocumentGetsItsFileType_data() {
  QTest::addColumn<QStringList>("args");
  QTest::addColumn<QString>("optionSet");
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<int>("fileType");
  QByteArray conversational = "0 BEGIN PGM PART MM\r\n";
  for (int n = 1; n < 10; ++n) conversational += QByteArray::number(n) + " ;\r\n";
  QTest::newRow("G-code") << QStringList{} << QString() << QByteArray("G1 X10") << 0;
  QTest::newRow("conversational") << QStringList{} << QString() << conversational << 3;
  QTest::newRow("-t makes every document text")
      << QStringList{"-t"} << QString() << QByteArray("G1 X10") << 1;
  QTest::newRow("the option set's FContents decides")
      << QStringList{} << QString("[nc]\nFContents=2\n") << QByteArray("G1 X10") << 2;
  QTest::newRow("FContents -1 leaves it to the text")
      << QStringList{} << QString("[nc]\nFContents=-1\n") << QByteArray("G1 X10") << 0;
}

void NcDocWiringTest::openedDocumentGetsItsFileType() {
  QFETCH(QStringList, args);
  QFETCH(QString, optionSet);
  QFETCH(QByteArray, file);
  QFETCH(int, fileType);
  TMainForm* form = MakeForm(args);
  QVERIFY(form);
  if (!optionSet.isEmpty()) {
    auto& sets = form->DocumentSettings()->FileTypeSets();
    sets.Ini().LoadFromText(optionSet.toStdString());
    sets.RebuildFileTypes();
    form->DocumentSettings()->SetUseEBO(true);
  }
  TMDIChild* child = Open("p.nc", file);
  QVERIFY(child);
  QCOMPARE(child->Document().FileType(), fileType);
  QCOMPARE(child->Document().IsTextFile(), fileType == 1);
  QCOMPARE(form->findChild<QComboBox*>("ListFiletypes")->currentIndex(), fileType);
  // The colouring follows the type found.
  const ncdoc::NcLexer* lexer = ncdoc::EditorNcLexer(child->Editor());
  QVERIFY(lexer);
  QCOMPARE(lexer->Options().Context.FileType(), fileType);
  QCOMPARE(lexer->Options().IsTextFile, fileType == 1);
}

// --- colouring ----------------------------------------------------------------------
void NcDocWiringTest::documentIsColouredWordByWord() {
  QVERIFY(MakeForm());
  TMDIChild* child = Open("p.nc", "N10 G1 X-1.5 (CUT X2)\r\nG0 X0\r\nG1 Y20 (FIRST CUT) X10\r\n");
  QVERIFY(child);
  QsciScintilla* e = child->Editor();
  Paint(e);
  QCOMPARE(StyleAt(e, 0, 7), int(ncdoc::kStyleLetterA + ('X' - 'A')));  // X of
  QCOMPARE(StyleAt(e, 0, 9), int(ncdoc::kStyleLetterA + ('X' - 'A')));  // its value
  QCOMPARE(StyleAt(e, 0, 18), int(ncdoc::kStyleComment));               // X inside the comment
  QCOMPARE(StyleAt(e, 0, 3), int(ncdoc::kStylePlain));
  // The X10 after a closed comment is a word, as the machine runs it.
  QCOMPARE(StyleAt(e, 2, 17), int(ncdoc::kStyleComment));
  QCOMPARE(StyleAt(e, 2, 19), int(ncdoc::kStyleLetterA + ('X' - 'A')));

  // Made a text file from the list: drawn plain at once.
  child->SetFileType(1);
  QCOMPARE(child->Document().FileType(), 1);
  QVERIFY(child->Document().IsTextFile());
  Paint(e);
  QCOMPARE(StyleAt(e, 0, 7), int(ncdoc::kStylePlain));
  QCOMPARE(StyleAt(e, 0, 18), int(ncdoc::kStylePlain));
  child->SetFileType(0);
  QVERIFY(!child->Document().IsTextFile());
  Paint(e);
  QCOMPARE(StyleAt(e, 0, 7), int(ncdoc::kStyleLetterA + ('X' - 'A')));
}

// A program written without line breaks: keys typed at the end of its one
// long line still pass the document window's own key handling (upper-case
// input), are coloured, and the status bar counts the caret's column.
void NcDocWiringTest::keysOnALongLineGoThroughTheDocumentWindow() {
  QVERIFY(MakeForm());
  QByteArray line;
  while (line.size() < 20000) line += "G1 X12.5 ";
  TMDIChild* child = Open("long.nc", line);
  QVERIFY(child);
  QsciScintilla* e = child->Editor();
  form_->DocumentSettings()->SetUpperCase(true, child);
  e->setFocus();
  e->SendScintilla(Sci::SCI_DOCUMENTEND);
  Paint(e);
  QTest::keyClicks(e, "x7");
  const int end = static_cast<int>(line.size());
  QCOMPARE(EditorText(child).substr(static_cast<std::size_t>(end)), std::string("X7"));
  QCOMPARE(StyleAt(e, 0, end), int(ncdoc::kStyleLetterA + ('X' - 'A')));
  QCOMPARE(StyleAt(e, 0, end + 1), int(ncdoc::kStyleLetterA + ('X' - 'A')));
  Paint(e);
  QTRY_COMPARE(child->StatusText(), QString("1/1  : %1").arg(end + 3));
}

// The status bar's count is the program's blocks: the empty text behind the
// final line break of an LF program (which the editor keeps) is no block,
// wherever the caret stands.
void NcDocWiringTest::statusBarCountsTheProgramsBlocks() {
  QVERIFY(MakeForm());
  const struct {
    const char* name;
    QByteArray bytes;
  } files[] = {{"lf.nc", "G1 X1\nG1 X2\nM30\n"},
               {"crlf.nc", "G1 X1\r\nG1 X2\r\nM30\r\n"},
               {"no_break.nc", "G1 X1\nG1 X2\nM30"}};
  constexpr int kBlocks = 3;
  for (const auto& f : files) {
    TMDIChild* child = Open(f.name, f.bytes);
    QVERIFY(child);
    QsciScintilla* e = child->Editor();
    e->setCursorPosition(0, 0);
    QTRY_COMPARE(child->StatusText(), QString("1/%1  : 1").arg(kBlocks));
    e->setCursorPosition(kBlocks - 1, 0);
    QTRY_COMPARE(child->StatusText(), QString("%1/%1  : 1").arg(kBlocks));
    // Ctrl+End behind the final line break: the count does not change.
    e->SendScintilla(Sci::SCI_DOCUMENTEND);
    QTRY_VERIFY(child->StatusText().startsWith(QString("%1/%1  : ").arg(kBlocks)));
  }
}

// --- change search ------------------------------------------------------------------
void NcDocWiringTest::nextChangeMovesToTheNextChangeBlock() {
  QVERIFY(MakeForm());
  TMDIChild* child =
      Open("p.nc", Lines({"G0 X0", "(T9 IS NEXT) T1 M6", "G1 X1", "T2 M6", "G1 X2"}).toLatin1());
  QVERIFY(child);
  QCOMPARE(child->Document().FileType(), 0);
  child->Editor()->setCursorPosition(0, 0);
  child->mnuSFToolClick();
  QCOMPARE(CaretLine(child), 1);  // the T1 after the closed comment, not the T9 in it
  QCOMPARE(child->Editor()->selectedText(), QString("T"));
  child->mnuSFToolClick();
  QCOMPARE(CaretLine(child), 3);
  QVERIFY(messages_.Shown().empty());
  QCOMPARE(child->FindChangeWord(0, true), 4);  // 1-based line of the block

  // With Shift held the search runs backwards; from the top it goes on from
  // the end of the text instead of giving up.
  TMDIChild* two = Open("two.nc", Lines({"T1 M6", "G1 X1", "T2 M6", "G1 X2"}).toLatin1());
  QVERIFY(two);
  QTest::keyPress(form_->windowHandle(), Qt::Key_Shift, Qt::ShiftModifier);
  QVERIFY(QGuiApplication::keyboardModifiers() & Qt::ShiftModifier);
  two->Editor()->setCursorPosition(1, 0);
  two->mnuSFToolClick();
  QCOMPARE(CaretLine(two), 0);
  two->Editor()->setCursorPosition(0, 0);
  two->mnuSFToolClick();
  QCOMPARE(CaretLine(two), 2);
  QTest::keyRelease(form_->windowHandle(), Qt::Key_Shift, Qt::NoModifier);
  QVERIFY(messages_.Shown().empty());
  two->Editor()->setCursorPosition(1, 0);
  two->mnuSFToolClick();
  QCOMPARE(CaretLine(two), 2);

  // No spindle speed anywhere: "Not found", the caret stays.
  child->Editor()->setCursorPosition(2, 1);
  child->mnuSFSpeedClick();
  QCOMPARE(messages_.Shown().size(), size_t(1));
  QCOMPARE(messages_.Shown()[0].text, QString("Not found"));
  QCOMPARE(messages_.Shown()[0].caption, QString());
  QCOMPARE(messages_.Shown()[0].icon, MessageIcon::Information);
  QCOMPARE(child->LastMessage(), QString("Not found"));
  int line = 0, column = 0;
  child->Editor()->getCursorPosition(&line, &column);
  QCOMPARE(line, 2);
  QCOMPARE(column, 1);

  // A conversational program takes its own search: the next TOOL CALL block.
  messages_.Clear();
  TMDIChild* conv =
      Open("c.h", Lines({"0 BEGIN PGM PART MM", "1 L X+0 R0 FMAX", "2 TOOL CALL 5 Z S1000",
                         "3 L X+10 R0 FMAX", "4 END PGM PART MM"})
                      .toLatin1());
  QVERIFY(conv);
  QCOMPARE(conv->Document().FileType(), 3);
  conv->Editor()->setCursorPosition(0, 0);
  conv->mnuSFToolClick();
  QCOMPARE(CaretLine(conv), 2);
  QVERIFY(messages_.Shown().empty());

  // A text file has no change search.
  conv->SetFileType(1);
  conv->Editor()->setCursorPosition(0, 0);
  conv->mnuSFToolClick();
  QCOMPARE(CaretLine(conv), 0);
  QVERIFY(messages_.Shown().empty());
}

// --- marks --------------------------------------------------------------------------
void NcDocWiringTest::marksThroughHandlersAndPopup() {
  QVERIFY(MakeForm());
  QByteArray text;
  for (int n = 0; n < 12; ++n)
    text += "N" + QByteArray::number(n * 10) + " G1 X" + QByteArray::number(n) + "\r\n";
  TMDIChild* child = Open("p.nc", text);
  QVERIFY(child);
  QsciScintilla* e = child->Editor();

  // Never set in this window: going and selecting do nothing.
  e->setCursorPosition(5, 2);
  child->mnuSJMarkClick(0);
  child->mnuESelectToMarkClick(0);
  QCOMPARE(CaretLine(child), 5);
  QVERIFY(!e->hasSelectedText());
  QVERIFY(!child->MarkWasSet());

  for (int n = 0; n < 10; ++n) {
    e->setCursorPosition(n + 1, 3);
    child->mnuESetMarkClick(n);
  }
  QVERIFY(child->MarkWasSet());
  for (int n = 0; n < 10; ++n) QVERIFY(child->MarkIsSet(n));
  for (int n = 9; n >= 0; --n) {
    e->setCursorPosition(11, 2);
    child->mnuSJMarkClick(n);
    int line = 0, column = 0;
    e->getCursorPosition(&line, &column);
    QCOMPARE(line, n + 1);
    QCOMPARE(column, 0);  // marks stand in column 1
  }
  // Select to mark 2 (line 3) from inside line 6: up to the marked line's start.
  e->setCursorPosition(5, 2);
  child->mnuESelectToMarkClick(2);
  int lineFrom = 0, indexFrom = 0, lineTo = 0, indexTo = 0;
  e->getSelection(&lineFrom, &indexFrom, &lineTo, &indexTo);
  QCOMPARE(QList<int>({lineFrom, indexFrom, lineTo, indexTo}), QList<int>({3, 0, 5, 2}));

  child->mnuEClearMarkClick(4);
  QVERIFY(!child->MarkIsSet(4));
  QVERIFY(child->MarkIsSet(5));

  // The popup: ten items per command, unset marks disabled for go and select.
  child->PopupMenu1Popup();
  for (QMenu* menu :
       {child->findChild<QMenu*>("mnuPopupSetMark"), child->findChild<QMenu*>("mnuPopupGotoMark"),
        child->findChild<QMenu*>("mnuPopupSelectToMark")}) {
    const QList<QAction*> items = menu->actions();
    QCOMPARE(items.size(), 10);
    QVERIFY(menu->isEnabled());
    for (int n = 0; n < 10; ++n) {
      QCOMPARE(items[n]->text(), "Mark &" + QString::number(n));
      const bool enabled = menu == child->findChild<QMenu*>("mnuPopupSetMark") || n != 4;
      QCOMPARE(items[n]->isEnabled(), enabled);
    }
  }
  e->setCursorPosition(8, 1);
  child->findChild<QMenu*>("mnuPopupSetMark")->actions()[4]->trigger();
  QCOMPARE(child->MarkFlags()[4], true);
  e->setCursorPosition(0, 0);
  child->PopupMenu1Popup();  // rebuilt each time it opens
  child->findChild<QMenu*>("mnuPopupGotoMark")->actions()[4]->trigger();
  QCOMPARE(CaretLine(child), 8);

  child->mnuEClearMarkClick(ncdoc::kAllMarks);
  for (bool set : child->MarkFlags()) QVERIFY(!set);
  child->PopupMenu1Popup();
  for (QAction* item : child->findChild<QMenu*>("mnuPopupGotoMark")->actions())
    QVERIFY(!item->isEnabled());

  // A fresh window: the go and select items wait for a first mark.
  TMDIChild* other = Open("q.nc", text);
  QVERIFY(other);
  other->PopupMenu1Popup();
  QVERIFY(!other->findChild<QMenu*>("mnuPopupGotoMark")->isEnabled());
  QVERIFY(!other->findChild<QMenu*>("mnuPopupSelectToMark")->isEnabled());
  QVERIFY(other->findChild<QMenu*>("mnuPopupSetMark")->isEnabled());

  // The backplot's arrow in the margin.
  const unsigned arrow = 1u << ncdoc::kArrowMarker;
  other->SetMarginArrow(true, 3);
  QVERIFY(other->ArrowVisible());
  QCOMPARE(other->ArrowLine(), 3);
  QVERIFY(other->Editor()->markersAtLine(2) & arrow);
  other->SetMarginArrow(false, 3);
  QVERIFY(!(other->Editor()->markersAtLine(2) & arrow));
}

// --- tool range ---------------------------------------------------------------------
void NcDocWiringTest::selectToolRangeSelectsTheToolsSection() {
  QVERIFY(MakeForm());
  TMDIChild* child =
      Open("p.nc", Lines({"%", "T1 M6", "G1 X1", "G1 X2", "T2 M6", "G1 X3", "M30"}).toLatin1());
  QVERIFY(child);
  child->Editor()->setCursorPosition(2, 3);
  child->mnuESelectToolClick();
  QCOMPARE(child->Editor()->selectedText(), QString("G1 X1\r\nG1 X2"));
  QCOMPARE(CaretLine(child), 2);  // caret at the start of the section
  // In the last tool's section: up to the line before the last.
  child->Editor()->setCursorPosition(5, 0);
  child->mnuESelectToolClick();
  QCOMPARE(child->Editor()->selectedText(), QString("G1 X3"));
  QVERIFY(messages_.Shown().empty());
}

// --- applied settings ---------------------------------------------------------------
void NcDocWiringTest::editorSettingsFollowTheDocumentsOptionSet() {
  TMainForm* form = MakeForm();
  QVERIFY(form);
  auto& sets = form->DocumentSettings()->FileTypeSets();
  sets.Ini().LoadFromText("[nc]\nFontName=DejaVu Serif\nFontSize=15\nFontInfo=3\nColorB=255\n");
  sets.RebuildFileTypes();
  form->DocumentSettings()->SetUseEBO(true);
  form->DocumentSettings()->SetFontStyle(0, nullptr);
  form->DocumentSettings()->SetBackgroundColor(0xFFFFFF, nullptr);
  TMDIChild* nc = Open("p.nc", "G1 X1\r\n");
  TMDIChild* txt = Open("p.txt", "G1 X1\r\n");
  QVERIFY(nc && txt);

  const ncdoc::NcLexer* ncLexer = ncdoc::EditorNcLexer(nc->Editor());
  QCOMPARE(ncLexer->font(ncdoc::kStylePlain).family(), QString("DejaVu Serif"));
  QCOMPARE(ncLexer->font(ncdoc::kStylePlain).pointSize(), 15);
  QVERIFY(ncLexer->font(ncdoc::kStylePlain).bold() && ncLexer->font(ncdoc::kStylePlain).italic());
  QCOMPARE(ncLexer->paper(ncdoc::kStylePlain), QColor(255, 0, 0));
  const ncdoc::NcLexer* txtLexer = ncdoc::EditorNcLexer(txt->Editor());
  QVERIFY(!txtLexer->font(ncdoc::kStylePlain).bold());
  QCOMPARE(txtLexer->paper(ncdoc::kStylePlain), QColor(255, 255, 255));

  // A changed global colour reaches every window that has no set of its own.
  form->DocumentSettings()->SetBackgroundColor(0x00FF00, nullptr);
  form->ApplyEditorSettingsToAll();
  QCOMPARE(txtLexer->paper(ncdoc::kStylePlain), QColor(0, 255, 0));
  QCOMPARE(ncLexer->paper(ncdoc::kStylePlain), QColor(255, 0, 0));
}

// --- main-window texts --------------------------------------------------------------
void NcDocWiringTest::languageFileRenamesTheFileTypeList() {
  const QString lan = LanguageFilePath();
  {
    QFile f(lan);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("996,X\r\n");
  }
  TMainForm* form = MakeForm();
  QFile::remove(lan);
  LanguageTexts().Clear();
  QVERIFY(form);
  QVERIFY(form->Host().TextsTranslated());
  auto* list = form->findChild<QComboBox*>("ListFiletypes");
  QCOMPARE(list->itemText(0), QString("X"));
  QCOMPARE(list->itemText(1), QString("Text File"));
  QCOMPARE(form->findChild<QMenu*>("mnuFile")->title(), QString("&File"));
}

// --- clipboard ----------------------------------------------------------------------
void NcDocWiringTest::clipboardCommandsGiveTheEditorsOwnResult() {
  QVERIFY(MakeForm());
  // Large enough for the sizes at which a rebuild of the document was once
  // chosen: the result must still be exactly the editor's own.
  std::string text;
  for (int n = 0; n < 100000; ++n) text += "N" + std::to_string(n) + " G1 X1.234 Y5.678\r\n";
  text.resize(text.size() - 2);  // loading drops a final line break
  TMDIChild* child = Open("big.nc", QByteArray::fromStdString(text));
  QVERIFY(child);
  QsciScintilla* e = child->Editor();
  QCOMPARE(EditorText(child), text);
  auto pos = [e](int line, int column) { return e->positionFromLineIndex(line, column); };

  // Cut from inside line 1001 to inside line 30001.
  const int a = pos(1000, 4), b = pos(30000, 5);
  e->setSelection(1000, 4, 30000, 5);
  child->mnuPopupCutClick();
  const std::string cutText = text.substr(a, b - a);
  std::string expected = text.substr(0, a) + text.substr(b);
  QCOMPARE(EditorText(child), expected);
  QCOMPARE(QApplication::clipboard()->text().toStdString(), cutText);
  QVERIFY(child->IsModified());

  // Paste it back where it was: the original text, nothing split.
  e->setCursorPosition(1000, 4);
  child->mnuPopupPasteClick();
  QCOMPARE(EditorText(child), text);

  // Delete a selection: the clipboard stays; undo brings the text back.
  e->setSelection(10, 3, 50000, 0);
  const int d1 = pos(10, 3), d2 = pos(50000, 0);
  child->mnuEDeleteClick();
  QCOMPARE(EditorText(child), text.substr(0, d1) + text.substr(d2));
  QCOMPARE(QApplication::clipboard()->text().toStdString(), cutText);
  child->mnuEUndoClick();
  QCOMPARE(EditorText(child), text);

  // Copy, and Delete without a selection removes the character at the caret.
  e->setSelection(0, 0, 0, 2);
  child->mnuECopyClick();
  QCOMPARE(QApplication::clipboard()->text(), QString("N0"));
  e->setCursorPosition(0, 0);
  child->mnuEDeleteClick();
  QCOMPARE(EditorText(child), text.substr(1));
}

QTEST_MAIN(NcDocWiringTest)
#include "ncdoc_wiring_test.moc"
