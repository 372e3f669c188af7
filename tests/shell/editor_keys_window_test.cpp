// The keys of a document window as a user types them: each key goes in
// through the X server (its test extension) to the window that holds the
// keyboard, as a keyboard's do, never as an event made inside the program.
// One table: the program, where the caret or the selection stands, the
// keys, the text they leave, and how many Ctrl+Z take it back to the
// program (Ctrl+Y then brings it forward again). For each key that changes
// the text, memory runs out inside the editor component at each of its
// changes in turn: the text is then the one before the key with the memory
// message, or the one after it without a message, never a mix. And the
// middle button pastes X11's primary selection at the place clicked.
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <optional>

#include "appcore/file_dialogs.h"
#include "menu_action.h"
#include "open_through_dialog.h"
#include "platform/message_service.h"
#include "scripted_file_dialogs.h"
#include "shell/main_form.h"
#include "shell/mdi_child.h"
#include "shell_test_files.h"
#include "start_main_form.h"
#include "tests/support/editor_failure_point.h"
#include "tests/support/recording_message_service.h"

using namespace corvelle;
using corvelle::testing::CloseWithoutQuestions;
using corvelle::testing::ReachAction;
using corvelle::testing::SeedCurrentRelease;
using corvelle::testing::WriteFile;
using platform::RecordingMessageService;
using platform::ScopedMessageService;
using Sci = QsciScintillaBase;

namespace corvelle::testing {
bool X11RealInputAvailable(void* display);
bool X11TypeChord(void* display, const char* chord);
void X11Focus(void* display, unsigned long window);
void X11MiddleClick(void* display, int x, int y);
}  // namespace corvelle::testing

namespace {

constexpr char kOutOfMemoryOperation[] = "Insufficient memory to perform this operation";
// Each key's events reach the program within this time.
constexpr int kKeyWaitMs = 5000;

// Counts the keys that came up, anywhere in the program.
class KeysReleased : public QObject {
 public:
  KeysReleased() { qApp->installEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Once, as the widget with the keyboard gets it (the parents it goes
    // on to see it too).
    if (event->type() == QEvent::KeyRelease && watched == QApplication::focusWidget() &&
        !static_cast<QKeyEvent*>(event)->isAutoRepeat())
      ++count;
    return false;
  }
  int count = 0;
};
// The most changes of the text one key makes.
constexpr long kMostChanges = 40;

const QByteArray kProgram = "N10 G0 X0\r\nN20 G1 X5\r\nN30 G1 Y5\r\nM30";
const QByteArray kIndented = "\tN10\r\n  N20\r\nN30";

void* XDisplay() {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->display() : nullptr;
}

QByteArray BytesOf(const TMDIChild* child) {
  const std::string_view bytes = child->Document().Bytes();
  return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Where the caret, or a selection from `anchor` to it, stands before the
// keys (line, index; no anchor: no selection).
struct Place {
  int line = 0;
  int index = 0;
  int anchorLine = -1;
  int anchorIndex = -1;
};

Place Caret(int line, int index) { return {line, index}; }
Place Selection(int anchorLine, int anchorIndex, int line, int index) {
  return {line, index, anchorLine, anchorIndex};
}

// One row of the table. `steps`: how many Ctrl+Z take the text back to
// the program; `changes`: the last key changes the text.
struct KeyRow {
  const char* name;
  QByteArray program;
  Place place;
  QStringList keys;
  QByteArray after;
  int steps = 1;
  bool changes = true;
};

QList<KeyRow> KeyTable() {
  const QByteArray p = kProgram;
  const QStringList rectangleDown = {"alt+shift+Right", "alt+shift+Right", "alt+shift+Down"};
  return {
      // Keys that did nothing in the last round.
      {"Ctrl+Y takes forward what Ctrl+Z took back",
       p,
       Caret(0, 0),
       {"A", "ctrl+z", "ctrl+y"},
       "A" + p},
      {"Ctrl+Shift+Z as Ctrl+Y", p, Caret(0, 0), {"A", "ctrl+z", "ctrl+shift+z"}, "A" + p},
      {"Ctrl+Backspace: the word before the caret",
       p,
       Caret(0, 7),
       {"ctrl+BackSpace"},
       "N10 X0\r\nN20 G1 X5\r\nN30 G1 Y5\r\nM30"},
      {"Ctrl+Delete: the word after the caret",
       p,
       Caret(0, 4),
       {"ctrl+Delete"},
       "N10 X0\r\nN20 G1 X5\r\nN30 G1 Y5\r\nM30"},
      {"Tab indents the selected lines",
       p,
       Selection(1, 0, 3, 0),
       {"Tab"},
       "N10 G0 X0\r\n\tN20 G1 X5\r\n\tN30 G1 Y5\r\nM30"},
      {"Shift+Tab outdents the selected lines",
       kIndented,
       Selection(0, 0, 2, 3),
       {"shift+Tab"},
       "N10\r\n N20\r\nN30"},
      {"Shift+Tab outdents the caret's line",
       kIndented,
       Caret(1, 3),
       {"shift+Tab"},
       "\tN10\r\n N20\r\nN30"},
      {"a key over a rectangle replaces each line's piece", p, Caret(1, 4),
       rectangleDown + QStringList{"Z"}, "N10 G0 X0\r\nN20 Z X5\r\nN30 Z Y5\r\nM30"},
      {"Alt+Shift+Up and Left make the same rectangle",
       p,
       Caret(2, 6),
       {"alt+shift+Up", "alt+shift+Left", "alt+shift+Left", "Z"},
       "N10 G0 X0\r\nN20 Z X5\r\nN30 Z Y5\r\nM30"},
      {"a word over a rectangle of no width goes on every line, one step",
       p,
       Caret(0, 0),
       {"alt+shift+Down", "alt+shift+Down", "slash", "A"},
       "/AN10 G0 X0\r\n/AN20 G1 X5\r\n/AN30 G1 Y5\r\nM30"},
      {"Enter over a rectangle breaks the caret's line only", p, Caret(1, 4),
       rectangleDown + QStringList{"Return"}, "N10 G0 X0\r\nN20  X5\r\nN30 \r\n Y5\r\nM30"},
      {"Tab over a rectangle", p, Caret(1, 4), rectangleDown + QStringList{"Tab"},
       "N10 G0 X0\r\nN20 \t X5\r\nN30 \t Y5\r\nM30"},
      {"Delete takes the rectangle's pieces only", p, Caret(1, 4),
       rectangleDown + QStringList{"Delete"}, "N10 G0 X0\r\nN20  X5\r\nN30  Y5\r\nM30"},
      {"Backspace before each caret of a rectangle of no width",
       p,
       Caret(0, 3),
       {"alt+shift+Down", "BackSpace"},
       "N1 G0 X0\r\nN2 G1 X5\r\nN30 G1 Y5\r\nM30"},
      {"Delete after each caret of a rectangle of no width",
       p,
       Caret(0, 3),
       {"alt+shift+Down", "Delete"},
       "N10G0 X0\r\nN20G1 X5\r\nN30 G1 Y5\r\nM30"},
      {"a word typed over a selection is one step",
       p,
       Selection(0, 4, 0, 6),
       {"G", "1", "2"},
       "N10 G12 X0\r\nN20 G1 X5\r\nN30 G1 Y5\r\nM30"},
      // Keys that moved the caret, selected or typed, as they should.
      {"End, then a key",
       p,
       Caret(0, 0),
       {"End", "Q"},
       "N10 G0 X0Q\r\nN20 G1 X5\r\nN30 G1 Y5\r\nM30"},
      {"Home, then a key", p, Caret(0, 5), {"Home", "Q"}, "Q" + p},
      {"the arrows",
       p,
       Caret(0, 0),
       {"Down", "Right", "Right", "Up", "Left", "Q"},
       "NQ10 G0 X0\r\nN20 G1 X5\r\nN30 G1 Y5\r\nM30"},
      {"Ctrl+End", p, Caret(1, 2), {"ctrl+End", "Q"}, p + "Q"},
      {"Ctrl+Home", p, Caret(2, 2), {"ctrl+Home", "Q"}, "Q" + p},
      {"Ctrl+Right to the next word",
       p,
       Caret(0, 0),
       {"ctrl+Right", "Q"},
       "N10 QG0 X0\r\nN20 G1 X5\r\nN30 G1 Y5\r\nM30"},
      // A program shorter than the window: Page Down goes to its end.
      {"Page Down", p, Caret(0, 0), {"Next", "Q"}, p + "Q"},
      {"Page Up", p, Caret(3, 0), {"Prior", "Q"}, "Q" + p},
      {"Shift+End selects to the line's end",
       p,
       Caret(0, 4),
       {"shift+End", "Q"},
       "N10 Q\r\nN20 G1 X5\r\nN30 G1 Y5\r\nM30"},
      {"Ctrl+Shift+Left selects the word before",
       p,
       Caret(0, 6),
       {"ctrl+shift+Left", "Q"},
       "N10 Q X0\r\nN20 G1 X5\r\nN30 G1 Y5\r\nM30"},
      {"Insert switches to overtype",
       p,
       Caret(0, 0),
       {"Insert", "Q"},
       "Q10 G0 X0\r\nN20 G1 X5\r\nN30 G1 Y5\r\nM30"},
      {"Enter at the caret",
       p,
       Caret(0, 3),
       {"Return"},
       "N10\r\n G0 X0\r\nN20 G1 X5\r\nN30 G1 Y5\r\nM30"},
      {"Tab at the caret", p, Caret(0, 3), {"Tab"}, "N10\t G0 X0\r\nN20 G1 X5\r\nN30 G1 Y5\r\nM30"},
      {"Backspace three times is one step",
       p,
       Caret(0, 6),
       {"BackSpace", "BackSpace", "BackSpace"},
       "N10 X0\r\nN20 G1 X5\r\nN30 G1 Y5\r\nM30"},
      {"a word typed at the caret is one step", p, Caret(3, 3), {"space", "X", "1"}, p + " X1"},
      {"Delete at the caret", p, Caret(0, 0), {"Delete"}, p.mid(1)},
      {"Ctrl+A selects all", p, Caret(1, 1), {"ctrl+a", "Q"}, "Q"},
      {"Ctrl+C, then Ctrl+V",
       p,
       Selection(0, 0, 1, 0),
       {"ctrl+c", "ctrl+End", "ctrl+v"},
       p + "N10 G0 X0\r\n"},
      {"Ctrl+Insert, then Shift+Insert",
       p,
       Selection(0, 0, 1, 0),
       {"ctrl+Insert", "ctrl+End", "shift+Insert"},
       p + "N10 G0 X0\r\n"},
      {"a rectangle copied goes in as a rectangle", p, Caret(1, 4),
       rectangleDown + QStringList{"ctrl+c", "ctrl+Home", "ctrl+v"},
       "G1N10 G0 X0\r\nG1N20 G1 X5\r\nN30 G1 Y5\r\nM30"},
      {"a rectangle pasted past the last line", p, Caret(1, 4),
       rectangleDown + QStringList{"ctrl+c", "ctrl+End", "ctrl+v"}, p + "G1\r\n   G1"},
      {"Ctrl+X", p, Selection(1, 0, 2, 0), {"ctrl+x"}, "N10 G0 X0\r\nN30 G1 Y5\r\nM30"},
      {"Shift+Delete", p, Selection(1, 0, 2, 0), {"shift+Delete"}, "N10 G0 X0\r\nN30 G1 Y5\r\nM30"},
      {"Ctrl+Z", p, Caret(0, 0), {"A", "B", "ctrl+z"}, p, 0},
  };
}

}  // namespace

class EditorKeysWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void cleanupTestCase();
  void init();
  void cleanup();

  void eachKeyDoesWhatAUserExpects_data();
  void eachKeyDoesWhatAUserExpects();
  void eachKeyThatChangesTheTextIsWholeOrNothing_data();
  void eachKeyThatChangesTheTextIsWholeOrNothing();
  void theMiddleButtonPastesThePrimarySelection();
  void ctrlVReadsTheClipboardOnce();

 private:
  TMDIChild* Active() const { return form_->ActiveChild(); }
  // Opens `bytes` as a file in a window of its own: unmodified, no history.
  TMDIChild* Open(const QByteArray& bytes);
  // The window holds the keyboard, the caret (or the selection) where
  // `place` says.
  void Prepare(TMDIChild* child, const Place& place);
  // Types `chord` through the X server; its events are in.
  void Type(const QString& chord);
  void TypeAll(const QStringList& chords) {
    for (const QString& chord : chords) Type(chord);
  }

  KeysReleased released_;
  RecordingMessageService messages_;
  std::unique_ptr<ScopedMessageService> scope_;
  testing::ScriptedFileDialogs dialogs_;
  QTemporaryDir work_;
  std::unique_ptr<QTemporaryDir> config_;
  std::unique_ptr<TMainForm> form_;
  int files_ = 0;
};

// One main window for all the rows: each row's programs close after it.
void EditorKeysWindowTest::initTestCase() {
  QVERIFY(work_.isValid());
  if (!testing::X11RealInputAvailable(XDisplay()))
    QSKIP("the display has no test extension to type through");
  config_ = std::make_unique<QTemporaryDir>();
  qputenv("CORVELLE_CONFIG_DIR", config_->path().toLocal8Bit());
  SeedCurrentRelease(config_->path());
  scope_ = std::make_unique<ScopedMessageService>(&messages_);
  SetFileDialogService(&dialogs_);
  form_ = testing::StartMainForm({});
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
}

void EditorKeysWindowTest::cleanupTestCase() {
  CloseWithoutQuestions(form_);
  SetFileDialogService(nullptr);
  scope_.reset();
}

void EditorKeysWindowTest::init() { messages_.Clear(); }

void EditorKeysWindowTest::cleanup() {
  for (TMDIChild* child : form_->Children()) {
    child->SetModified(false);
    child->close();
  }
}

TMDIChild* EditorKeysWindowTest::Open(const QByteArray& bytes) {
  TMDIChild* child = testing::OpenThroughDialog(
      *form_, dialogs_, work_.filePath(QString("program%1.nc").arg(++files_)), bytes);
  messages_.Clear();
  return child;
}

void EditorKeysWindowTest::Prepare(TMDIChild* child, const Place& place) {
  QsciScintilla* editor = child->Editor();
  form_->activateWindow();
  testing::X11Focus(XDisplay(), form_->winId());
  editor->setFocus();
  QTRY_VERIFY(QApplication::focusWidget() == editor);
  if (place.anchorLine < 0)
    editor->setCursorPosition(place.line, place.index);
  else
    editor->setSelection(place.anchorLine, place.anchorIndex, place.line, place.index);
}

void EditorKeysWindowTest::Type(const QString& chord) {
  // The key and each key held with it come up last: once the program has
  // them all, the key itself was handled.
  const QStringList parts = chord.split('+');
  const bool capital = chord.size() == 1 && chord[0].isUpper();
  const int keys = static_cast<int>(parts.size()) + (capital ? 1 : 0);
  const int before = released_.count;
  QVERIFY2(testing::X11TypeChord(XDisplay(), qPrintable(chord)), qPrintable(chord));
  QTRY_VERIFY2_WITH_TIMEOUT(released_.count >= before + keys, qPrintable(chord), kKeyWaitMs);
}

void EditorKeysWindowTest::eachKeyDoesWhatAUserExpects_data() {
  QTest::addColumn<int>("row");
  const QList<KeyRow> table = KeyTable();
  for (int i = 0; i < table.size(); ++i) QTest::newRow(table[i].name) << i;
}

// Each key's text; then Ctrl+Z as many times as the row says takes it back
// to the program as it was read, unmodified (and no further), and Ctrl+Y
// as many times brings the keys' text back.
void EditorKeysWindowTest::eachKeyDoesWhatAUserExpects() {
  QFETCH(int, row);
  const KeyRow r = KeyTable()[row];
  TMDIChild* child = Open(r.program);
  Prepare(child, r.place);
  TypeAll(r.keys);
  QTRY_COMPARE(BytesOf(child), r.after);
  QVERIFY2(messages_.Texts().isEmpty(), qPrintable(messages_.Texts().join('|')));
  QCOMPARE(child->IsModified(), r.after != r.program);
  for (int step = 1; step <= r.steps; ++step) {
    Type("ctrl+z");
    if (step < r.steps) QVERIFY2(BytesOf(child) != r.program, "back to the program too soon");
  }
  QTRY_COMPARE(BytesOf(child), r.program);
  QVERIFY(!child->IsModified() && !child->windowTitle().endsWith(" *"));
  QVERIFY(!child->Editor()->isUndoAvailable());
  for (int step = 0; step < r.steps; ++step) Type("ctrl+y");
  QTRY_COMPARE(BytesOf(child), r.after);
}

void EditorKeysWindowTest::eachKeyThatChangesTheTextIsWholeOrNothing_data() {
  QTest::addColumn<int>("row");
  const QList<KeyRow> table = KeyTable();
  for (int i = 0; i < table.size(); ++i)
    if (table[i].changes && table[i].steps > 0) QTest::newRow(table[i].name) << i;
}

// Memory runs out inside the editor component at the last key's first,
// second, ... change: the text is the one before the key, said so in the
// memory message, or the row's text without a message; the window takes
// keys afterwards.
void EditorKeysWindowTest::eachKeyThatChangesTheTextIsWholeOrNothing() {
  QFETCH(int, row);
  const KeyRow r = KeyTable()[row];
  int failed = 0;
  for (long count = 0;; ++count) {
    QVERIFY2(count < kMostChanges, "the key never ended");
    TMDIChild* child = Open(r.program);
    Prepare(child, r.place);
    TypeAll(r.keys.mid(0, r.keys.size() - 1));
    const QByteArray before = BytesOf(child);
    bool happened = false;
    {
      const test_support::FailurePoint point(test_support::Failure::InChange, count,
                                             child->Editor());
      Type(r.keys.last());
      happened = point.Happened();
    }
    const QString at = QString("failure point %1").arg(count);
    const QByteArray now = BytesOf(child);
    if (now == r.after) {
      QVERIFY2(messages_.Texts().isEmpty(), qPrintable(at + ": " + messages_.Texts().join('|')));
    } else {
      ++failed;
      QVERIFY2(now == before, qPrintable(at + ": neither before nor after: " + now));
      QVERIFY2(messages_.Texts() == QStringList{kOutOfMemoryOperation},
               qPrintable(at + ": " + messages_.Texts().join('|')));
    }
    // The window takes keys: one typed at its start goes in.
    messages_.Clear();
    child->Editor()->setOverwriteMode(false);
    Prepare(child, Caret(0, 0));
    Type("Q");
    QTRY_VERIFY2(BytesOf(child) == "Q" + now, qPrintable(at));
    cleanup();
    if (!happened) break;
  }
  QVERIFY2(failed > 0, "memory never ran short inside the key's change");
}

// Text selected in one program is X11's primary selection: the middle
// button pastes it where it is clicked in another, one step for Undo.
void EditorKeysWindowTest::theMiddleButtonPastesThePrimarySelection() {
  TMDIChild* source = Open(kProgram);
  source->Editor()->setSelection(1, 0, 1, 6);
  QTRY_COMPARE(QApplication::clipboard()->text(QClipboard::Selection), QString("N20 G1"));
  TMDIChild* target = Open(kIndented);
  Prepare(target, Caret(0, 0));
  QsciScintilla* editor = target->Editor();
  const long at = editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, 2UL);
  const QPoint point(
      static_cast<int>(editor->SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, at)) + 1,
      static_cast<int>(editor->SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, at)) + 4);
  const QPoint global = editor->viewport()->mapToGlobal(point);
  testing::X11MiddleClick(XDisplay(), global.x(), global.y());
  QTRY_COMPARE(BytesOf(target), QByteArray("\tN10\r\n  N20\r\nN20 G1N30"));
  Type("ctrl+z");
  QTRY_COMPARE(BytesOf(target), kIndented);
  QVERIFY(!target->IsModified());
}

// A large clipboard is copied between the programs every time it is read:
// Ctrl+V reads it once.
void EditorKeysWindowTest::ctrlVReadsTheClipboardOnce() {
  class CountedText : public QMimeData {
   public:
    mutable int reads = 0;

   protected:
    QVariant retrieveData(const QString& format, QMetaType type) const override {
      if (format == "text/plain") ++reads;
      return QMimeData::retrieveData(format, type);
    }
  };
  auto* counted = new CountedText;
  counted->setText("G4 P1\r\n");
  QApplication::clipboard()->setMimeData(counted);
  TMDIChild* child = Open(kProgram);
  Prepare(child, Caret(1, 0));
  Type("ctrl+v");
  QTRY_COMPARE(BytesOf(child), QByteArray("N10 G0 X0\r\nG4 P1\r\nN20 G1 X5\r\nN30 G1 Y5\r\nM30"));
  QCOMPARE(counted->reads, 1);
}

QTEST_MAIN(EditorKeysWindowTest)
#include "editor_keys_window_test.moc"
