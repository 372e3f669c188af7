// The main window's commands that act on the active document, triggered as
// the user does (menus dropped down, items and tool-bar buttons clicked), each
// checked by what it does to the document; and the editor's own keys and
// double click.
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

#include "analysis/ui/analysis_window.h"
#include "editing/dialogs/blanks_dialog.h"
#include "editing/dialogs/delete_column_dialog.h"
#include "editing/dialogs/end_of_block_dialog.h"
#include "editing/dialogs/frmComments.h"
#include "editing/dialogs/frmReseq.h"
#include "editing/dialogs/word_format_dialog.h"
#include "editing/find_ui/abs_inc_dialog.h"
#include "editing/find_ui/frmFindRep.h"
#include "on_next_modal.h"
#include "shell/command_line.h"
#include "shell/main_form.h"
#include "shell/main_form_parts.h"
#include "shell/mdi_child.h"
#include "shell/settings/reg_data.h"
#include "shell_test_files.h"
#include "tests/editing/find_ui/find_ui_controls.h"
#include "tests/editing/ui/editing_dialog_controls.h"
#include "tests/support/failing_allocation.h"
#include "tests/support/main_form_access.h"
#include "tests/support/recording_message_service.h"

using namespace corvelle;
using corvelle::testing::OnNextModal;
using corvelle::testing::PartsOf;

namespace {

// The program every row starts from: two tools, feed and speed changes, a
// blank line and a comment.
constexpr char kProgram[] =
    "%\r\n"               // 0
    "T1 M6\r\n"           // 1
    "G0 X0 Y0 S1000\r\n"  // 2
    "G1 X10 F100\r\n"     // 3
    "\r\n"                // 4
    "G1 X20 F200\r\n"     // 5
    "T2 M6\r\n"           // 6
    "S2000 M3\r\n"        // 7
    "M30";                // 8
constexpr int kLastLine = 8;
constexpr int kSecondToolLine = 6;
constexpr int kSecondFeedLine = 5;
constexpr int kSecondSpeedLine = 7;
// The line of the largest X value (X20).
constexpr int kWidestXLine = 5;

// QScintilla returns the line and the index through pointers; only the line is kept.
int CaretLine(QsciScintilla* editor) {
  int line = 0, index = 0;
  editor->getCursorPosition(&line, &index);
  return line;
}

// The editor's text as raw bytes, so comparisons with kProgram are made byte for byte, CR LF
// included.
QByteArray Bytes(TMDIChild* doc) { return QByteArray::fromStdString(doc->GetEditorText()); }

// One command: the item or button to trigger, what to set up before it, and
// what the document must show after it.
struct Row {
  // The object name of a menu item or tool-bar button, looked up by Command() and also used as the
  // name of the data row.
  const char* command;
  std::function<void(TMDIChild*)> prepare;
  // Polled until it returns true; on failure it leaves in `why` the text that QVERIFY2 reports.
  std::function<bool(TMDIChild*, QString* why)> check;
};

// Always returns false, so a check can read `ok || Fail(why, ...)`: the message is only built when
// the condition fails.
bool Fail(QString* why, const QString& text) {
  *why = text;
  return false;
}

bool CaretOn(TMDIChild* doc, int line, QString* why) {
  const int at = CaretLine(doc->Editor());
  return at == line || Fail(why, QString("caret on line %1, not %2").arg(at).arg(line));
}

// Puts the caret at column 0 and leaves no selection.
void CaretTo(TMDIChild* doc, int line) { doc->Editor()->setCursorPosition(line, 0); }
void SelectLine(TMDIChild* doc, int line) {
  doc->Editor()->setSelection(line, 0, line, doc->Editor()->text(line).trimmed().size());
}

// Rebuilt on every call: the data function and each test run call it separately and use the same
// index into it.
std::vector<Row> Rows() {
  const auto atTop = [](TMDIChild* d) { CaretTo(d, 0); };
  // Builds a check that only compares the caret's line with the given one.
  const auto caretOnLine = [](int line) {
    return [line](TMDIChild* d, QString* why) { return CaretOn(d, line, why); };
  };
  const auto goTop = [](TMDIChild* d) { CaretTo(d, 3); };
  const auto selectAllCheck = [](TMDIChild* d, QString* why) {
    // The whole program, including its final "M30" with no break after it.
    return d->Editor()->selectedText() == QString::fromLatin1(kProgram) ||
           Fail(why, "selection: " + d->Editor()->selectedText());
  };
  const auto copyCheck = [](TMDIChild* d, QString* why) {
    // Copy must leave the document exactly as it was.
    return (QApplication::clipboard()->text() == "T1 M6" && Bytes(d) == kProgram) ||
           Fail(why, "clipboard: " + QApplication::clipboard()->text());
  };
  const auto cutCheck = [](TMDIChild* d, QString* why) {
    return (QApplication::clipboard()->text() == "T1 M6" && !Bytes(d).contains("T1 M6")) ||
           Fail(why, "clipboard: " + QApplication::clipboard()->text());
  };
  // The caret at the very start, so a paste lands before "%".
  const auto putOnClipboard = [](TMDIChild* d) {
    QApplication::clipboard()->setText("G4 P1");
    CaretTo(d, 0);
  };
  const auto pasteCheck = [](TMDIChild* d, QString* why) {
    // "G4 P1%": the pasted text goes in with no line break added.
    return Bytes(d).startsWith("G4 P1%") || Fail(why, Bytes(d).left(20));
  };
  // One typed "X" for Undo to take back; if it fails to arrive, QVERIFY fails the test and returns
  // from the lambda before the command runs.
  const auto editThenUndo = [](TMDIChild* d) {
    CaretTo(d, 0);
    QTest::keyClicks(d->Editor(), "X");
    QVERIFY(Bytes(d).startsWith("X%"));
  };
  const auto undoCheck = [](TMDIChild* d, QString* why) {
    return Bytes(d) == kProgram || Fail(why, "after undo: " + Bytes(d).left(20));
  };
  const auto removedBlankLine = [](TMDIChild* d, QString* why) {
    return !Bytes(d).contains("\r\n\r\n") || Fail(why, "blank line kept");
  };
  const auto removeBlankLines = [](TMDIChild*) {
    // Set up before the trigger, so the Blanks dialog that the command opens is answered by
    // clicking its remove button.
    testing::OnNextModal<TBlanks>([](TBlanks* shown) {
      const testing::BlanksControls dialog(shown);
      dialog.cmdRemoveBlankLines->click();
    });
  };
  const auto eobAdded = [](TMDIChild* d, QString* why) {
    // ";" goes in before each CR LF: "%" becomes "%;" and "T1 M6" becomes "T1 M6;".
    return Bytes(d).startsWith("%;\r\nT1 M6;\r\n") || Fail(why, Bytes(d).left(20));
  };
  const auto addEob = [](TMDIChild*) {
    testing::OnNextModal<Teob>([](Teob* shown) {
      const testing::EobControls dialog(shown);
      dialog.txtEOBChar->setText(";");
      dialog.cmdAddEOB->click();
    });
  };
  const auto deleteFirstColumn = [](TMDIChild*) {
    testing::OnNextModal<Tdelcolumn>([](Tdelcolumn* shown) {
      const testing::DeleteColumnControls dialog(shown);
      // Columns 1 to 1 remove the first character of every line.
      dialog.txtStartCol->setText("1");
      dialog.txtEndCol->setText("1");
      dialog.cmdStart->click();
      dialog.cmdClose->click();  // the dialog stays for another run
    });
  };
  const auto firstColumnGone = [](TMDIChild* d, QString* why) {
    // "%" leaves an empty line, "T1 M6" becomes "1 M6" and "G0 X0" becomes "0 X0".
    return Bytes(d).startsWith("\r\n1 M6\r\n0 X0") || Fail(why, Bytes(d).left(20));
  };
  // The word-format dialog only has to be the one that opens (its engine has
  // tests of its own); the flag is set by the dialog's handler.
  const auto formatSeen = std::make_shared<bool>(false);
  // The flag is cleared before each trigger and handed to OnNextModal along with the handler that
  // closes the dialog.
  const auto openFormat = [formatSeen](TMDIChild*) {
    *formatSeen = false;
    testing::OnNextModal<TWordFormat>(
        [](TWordFormat* shown) {
          const testing::WordFormatControls dialog(shown);
          dialog.cmdClose->click();
        },
        formatSeen);
  };
  const auto formatOpened = [formatSeen](TMDIChild*, QString* why) {
    // Only whether the dialog was shown is checked; the document is not looked at.
    return *formatSeen || Fail(why, "no word format dialog");
  };
  // Builds a check for a window of the named class: first among the top-level widgets, then among
  // the main window's children.
  const auto windowShown = [](const char* className) {
    return [className](TMDIChild* d, QString* why) {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->inherits(className) && w->isVisible()) {
          // The window is closed as soon as it is found, so the next row does not find it still
          // open.
          w->close();
          return true;
        }
      }
      for (QWidget* w : d->window()->findChildren<QWidget*>()) {
        if (w->inherits(className) && w->isVisible()) {
          w->close();
          return true;
        }
      }
      // The message is only built when neither search finds a visible window of that class.
      return Fail(why, QString("no %1 shown").arg(className));
    };
  };
  const auto markAtLine3ThenTop = [](TMDIChild* d) {
    CaretTo(d, 3);
    d->mnuESetMarkClick(0);
    CaretTo(d, 0);
  };
  const auto selectedToMark = [](TMDIChild* d, QString* why) {
    int l1 = 0, i1 = 0, l2 = 0, i2 = 0;
    d->Editor()->getSelection(&l1, &i1, &l2, &i2);
    return (l1 == 0 && l2 == 3) || Fail(why, QString("selection %1..%2").arg(l1).arg(l2));
  };
  const auto markCleared = [](TMDIChild* d, QString* why) {
    return !d->MarkIsSet(0) || Fail(why, "mark 0 still set");
  };
  const auto markSetOnLine3 = [](TMDIChild* d, QString* why) {
    return (d->MarkIsSet(0) && CaretLine(d->Editor()) == 3) || Fail(why, "mark 0 not set");
  };

  // The analysis window: a click on the largest X selects its line in the
  // document behind the window.
  const auto clickLargestX = [](TMDIChild* d) {
    CaretTo(d, 0);
    testing::OnNextModal<analysis::TAnalysis>([](analysis::TAnalysis* window) {
      // If the table is missing, the loop does nothing and the check then fails on the selection.
      auto* table = window->findChild<QTableWidget*>("StringGridGAminmax");
      for (int r = 0; table && r < table->rowCount(); ++r) {
        // Only the row whose letter column says X is clicked, and the click lands on its maximum
        // cell.
        if (table->item(r, analysis::TAnalysis::kLetterColumn)->text() != "X") continue;
        const QRect cell =
            table->visualRect(table->model()->index(r, analysis::TAnalysis::kMaxColumn));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
      }
      // The window is dismissed after the click, so the trigger can return.
      window->reject();
    });
  };
  const auto largestXSelected = [](TMDIChild* d, QString* why) {
    int l1 = 0, i1 = 0, l2 = 0, i2 = 0;
    d->Editor()->getSelection(&l1, &i1, &l2, &i2);
    return (l1 == kWidestXLine && l2 == kWidestXLine &&
            d->Editor()->selectedText() == "G1 X20 F200" &&
            CaretLine(d->Editor()) == kWidestXLine) ||
           Fail(why, "selection: " + d->Editor()->selectedText());
  };

  // Where a command has both a menu item and a tool-bar button, each gets its own row with the
  // same preparation and the same check.
  return {
      {"mnuAGeneral", clickLargestX, largestXSelected},
      {"buttonAnalysis", clickLargestX, largestXSelected},
      {"mnuESelectAll", atTop, selectAllCheck},
      {"mnuSJBot", atTop, caretOnLine(kLastLine)},
      {"ButtonGotoBottom", atTop, caretOnLine(kLastLine)},
      {"mnuSJTop", goTop, caretOnLine(0)},
      {"ButtonGotoTop", goTop, caretOnLine(0)},
      {"mnuECopy", [](TMDIChild* d) { SelectLine(d, 1); }, copyCheck},
      {"ButtonCopy", [](TMDIChild* d) { SelectLine(d, 1); }, copyCheck},
      {"mnuECut", [](TMDIChild* d) { SelectLine(d, 1); }, cutCheck},
      {"ButtonCut", [](TMDIChild* d) { SelectLine(d, 1); }, cutCheck},
      {"mnuEPaste", putOnClipboard, pasteCheck},
      {"ButtonPaste", putOnClipboard, pasteCheck},
      {"mnuEDelete",
       [](TMDIChild* d) {
         // The clipboard is filled beforehand, so the check can show that Delete removed the line
         // without passing it through the clipboard.
         QApplication::clipboard()->setText("kept");
         SelectLine(d, 1);
       },
       [](TMDIChild* d, QString* why) {
         return (!Bytes(d).contains("T1 M6") && QApplication::clipboard()->text() == "kept") ||
                Fail(why, Bytes(d).left(20));
       }},
      {"mnuEUndo", editThenUndo, undoCheck},
      {"ButtonUndo", editThenUndo, undoCheck},
      {"mnuSFTool", [](TMDIChild* d) { CaretTo(d, 2); }, caretOnLine(kSecondToolLine)},
      {"ButtonFindTchg", [](TMDIChild* d) { CaretTo(d, 2); }, caretOnLine(kSecondToolLine)},
      {"mnuSFFeed", [](TMDIChild* d) { CaretTo(d, 4); }, caretOnLine(kSecondFeedLine)},
      {"ButtonFindFchg", [](TMDIChild* d) { CaretTo(d, 4); }, caretOnLine(kSecondFeedLine)},
      {"mnuSFSpeed", [](TMDIChild* d) { CaretTo(d, 3); }, caretOnLine(kSecondSpeedLine)},
      {"ButtonFindSchg", [](TMDIChild* d) { CaretTo(d, 3); }, caretOnLine(kSecondSpeedLine)},
      {"mnuESelectTool", [](TMDIChild* d) { CaretTo(d, 3); },
       [](TMDIChild* d, QString* why) {
         const QString sel = d->Editor()->selectedText();
         return (sel.contains("G1 X10 F100") && !sel.contains("T2 M6")) ||
                Fail(why, "selection: " + sel);
       }},
      {"mnuEOpskip", [](TMDIChild* d) { CaretTo(d, 3); },
       [](TMDIChild* d, QString* why) {
         return d->Editor()->text(3).startsWith("/G1 X10") || Fail(why, d->Editor()->text(3));
       }},
      {"mnuEDateTime", atTop,
       [](TMDIChild* d, QString* why) {
         const QByteArray year = QByteArray::number(QDate::currentDate().year());
         // `sizeof kProgram - 1` leaves out the string's terminating NUL: the text must have grown
         // and must contain the current year.
         return (Bytes(d).size() > qsizetype(sizeof kProgram - 1) && Bytes(d).contains(year)) ||
                Fail(why, Bytes(d).left(40));
       }},
      {"mnuEFilename", atTop,
       [](TMDIChild* d, QString* why) {
         // Compared in upper case, so the letter case of the inserted path does not matter: the
         // path must end in the test's file name and come right before "%".
         return Bytes(d).toUpper().contains("/CMDS.NC%") || Fail(why, Bytes(d).left(60));
       }},
      {"mnuESetMark", [](TMDIChild* d) { CaretTo(d, 3); }, markSetOnLine3},
      {"mnuSJMark", markAtLine3ThenTop, caretOnLine(3)},
      {"buttonFindMark", markAtLine3ThenTop, caretOnLine(3)},
      {"mnuESelectToMark", markAtLine3ThenTop, selectedToMark},
      {"mnuEClearMark", markAtLine3ThenTop, markCleared},
      {"mnuGBlanks", removeBlankLines, removedBlankLine},
      {"buttonGlobalBlanks", removeBlankLines, removedBlankLine},
      {"mnuGEOB", addEob, eobAdded},
      {"mnuEColumns", deleteFirstColumn, firstColumnGone},
      {"mnuGFormat", openFormat, formatOpened},
      {"buttonGlobalWordFormat", openFormat, formatOpened},
      {"mnuGReseq", atTop, windowShown("corvelle::TReseq")},
      {"ButtonResequence", atTop, windowShown("corvelle::TReseq")},
      {"mnuGComments", atTop, windowShown("corvelle::TCommentProc")},
      {"mnuSFind", atTop, windowShown("corvelle::TfindReplace")},
      {"ButtonSearch", atTop, windowShown("corvelle::TfindReplace")},
  };
}

}  // namespace

// Each test function starts its own main form, while every message box is recorded instead of
// shown.
class DocumentCommandsTest : public QObject {
  Q_OBJECT

 private:
  // While `scope_` is alive, messages go to `messages_`; init creates `scope_` anew for each test
  // function.
  platform::RecordingMessageService messages_;
  std::unique_ptr<platform::ScopedMessageService> scope_;
  // `config_` holds the settings and `files_` holds the programs; both last for the whole test
  // case.
  QTemporaryDir config_;
  QTemporaryDir files_;
  std::unique_ptr<TMainForm> form_;

  // Resetting `form_` destroys any previous main window first; the result is null if the new
  // window is never exposed.
  TMDIChild* StartWithProgram(const QByteArray& text, const QString& name = "cmds.nc") {
    SetProgramArguments({});
    form_ = std::make_unique<TMainForm>();
    form_->FormCreate();
    form_->show();
    if (!QTest::qWaitForWindowExposed(form_.get())) return nullptr;
    settings::RegData* settings = form_->DocumentSettings();
    // Change letters 0, 1 and 2 are set to T, F and S, the letters that the tool, feed and speed
    // rows look for.
    const char letters[3] = {'T', 'F', 'S'};
    for (int kind = 0; kind < 3; ++kind) settings->SetChangeLetter(kind, letters[kind], nullptr);
    const QString path = files_.path() + "/" + name;
    testing::WriteFile(path, text);
    form_->OpenFileInChild(path, false);
    // The opened file's window is expected to be the active child.
    return form_->ActiveChild();
  }

  // The item or button as the user reaches it: the menus on its way drop
  // down first (they enable what the document allows).
  QAction* Command(const char* name) {
    // The form's own list of actions is tried first, then any QAction child with that object name.
    QAction* action = form_->Action(name);
    if (!action) action = form_->findChild<QAction*>(QString::fromLatin1(name));
    if (!action) return nullptr;
    // Every menu's aboutToShow is emitted, not just the one holding the action, so every enable
    // handler has run before isEnabled is read.
    for (QMenu* menu : form_->findChildren<QMenu*>()) emit menu->aboutToShow();
    return action;
  }

  QPoint PointOf(QsciScintilla* editor, int line, int column) {
    // The position is counted in bytes, as Scintilla counts it.
    const long pos = editor->positionFromLineIndex(line, column);
    const long x = editor->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, pos);
    const long y = editor->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, pos);
    // The point Scintilla gives is at the character's left edge and the line's top; moving it 2
    // right and 4 down puts the click inside the character.
    return QPoint(static_cast<int>(x) + 2, static_cast<int>(y) + 4);
  }

  // A double click as the mouse gives it: a click, then the second press that
  // the window system reports as a double click.
  void DoubleClick(QsciScintilla* editor, int line, int column) {
    const QPoint at = PointOf(editor, line, column);
    // The first click moves the caret; the double click after it is the one that selects.
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(editor->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  }

 private slots:
  void initTestCase() {
    QVERIFY(config_.isValid() && files_.isValid());
    // Settings are read from and written to the temporary folder, never the user's own.
    qputenv("CORVELLE_CONFIG_DIR", config_.path().toLocal8Bit());
    testing::SeedCurrentRelease(config_.path());
  }
  void init() {
    messages_.Clear();
    scope_ = std::make_unique<platform::ScopedMessageService>(&messages_);
  }
  void cleanup() {
    // The form is destroyed first, while the recording service is still in place.
    form_.reset();
    scope_.reset();
  }

  void everyCommandActsOnTheActiveDocument_data() {
    QTest::addColumn<int>("row");
    const std::vector<Row> rows = Rows();
    // Each row is named after its command and carries only its index into Rows().
    for (size_t i = 0; i < rows.size(); ++i) QTest::newRow(rows[i].command) << static_cast<int>(i);
  }

  // A second document stays untouched: the command went to the active one.
  void everyCommandActsOnTheActiveDocument() {
    QFETCH(int, row);
    // A copy of the row, taken from a fresh Rows(); the index is the same as in the data function.
    const Row r = Rows()[static_cast<size_t>(row)];
    // "other.nc" opens first, so "cmds.nc" opens as a second window in the same form.
    TMDIChild* other = StartWithProgram(kProgram, "other.nc");
    QVERIFY(other);
    const QString path = files_.path() + "/cmds.nc";
    testing::WriteFile(path, kProgram);
    form_->OpenFileInChild(path, false);
    TMDIChild* doc = form_->ActiveChild();
    // A distinct second window, holding exactly the program.
    QVERIFY(doc && doc != other);
    QCOMPARE(Bytes(doc), QByteArray(kProgram));
    // The type list says CNC program; activating the window again sets the
    // buttons that follow its type.
    if (doc->Document().FileType() != FileTypeGCode)
      PartsOf(*form_).commands->ListFiletypesClick(FileTypeGCode);
    // The button rows need the CNC type: the find and jump commands follow it.
    QCOMPARE(doc->Document().FileType(), int(FileTypeGCode));
    // Switching to the other window and back makes `doc` the active one through the MDI area, as a
    // click would.
    form_->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(other->parentWidget()));
    form_->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(doc->parentWidget()));
    QCOMPARE(form_->ActiveChild(), doc);
    // Prepare runs after the switch, so the caret and selection it sets belong to the active
    // document.
    r.prepare(doc);
    QAction* action = Command(r.command);
    QVERIFY2(action, r.command);
    // The menus have just been shown, so a disabled action here means the document did not allow
    // the command.
    QVERIFY2(action->isEnabled(), r.command);
    action->trigger();
    QString why;
    // Polled for up to 3000 ms, since some commands finish through a dialog or a later event.
    QVERIFY2(QTest::qWaitFor([&] { return r.check(doc, &why); }, 3000), qPrintable(why));
    QCOMPARE(Bytes(other), QByteArray(kProgram));
    // Any message box counts as a failure; the first one's text is reported.
    QVERIFY2(messages_.Shown().empty(),
             qPrintable(messages_.Shown().empty() ? QString() : messages_.Shown().front().text));
  }

  // G-code: a double click takes the value of an address word (its letter
  // separates words); inside a comment it takes the whole word.
  void doubleClickSelectsByContext() {
    // Columns in the first line: 5 is inside "10.5", 10 is the "2" of Y2, 14 is in "ROUGH" and 20
    // is in "PASS".
    TMDIChild* doc = StartWithProgram("G1 X10.5 Y2 (ROUGH PASS)\r\nM30\r\n");
    QVERIFY(doc);
    QsciScintilla* editor = doc->Editor();
    editor->ensureLineVisible(0);
    const struct {
      int column;
      QString selected;
    } cases[] = {{5, "10.5"}, {10, "2"}, {20, "PASS"}, {14, "ROUGH"}};
    for (const auto& c : cases) {
      DoubleClick(editor, 0, c.column);
      // The selection does not take the address letter: only the value is selected.
      QCOMPARE(editor->selectedText(), c.selected);
    }
    // A text document keeps the editor's own word rule.
    doc->SetFileType(1);
    // In a text document column 5 selects "X10": the editor's own word rule takes the letter with
    // the digits and stops at ".".
    DoubleClick(editor, 0, 5);
    QCOMPARE(editor->selectedText(), QString("X10"));
  }

  void editorKeys() {
    TMDIChild* doc = StartWithProgram("G1 X1\r\nG1 X2\r\nM30");
    QVERIFY(doc);
    QsciScintilla* editor = doc->Editor();
    editor->setFocus();
    // Ctrl+A selects the whole text with the caret at its end.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(editor->selectedText(), QString("G1 X1\r\nG1 X2\r\nM30"));
    QCOMPARE(CaretLine(editor), 2);
    // F3 finds the find window's text again from the caret.
    TfindReplace* find = PartsOf(*form_).search->FindReplaceWindow();
    QVERIFY(find);
    testing::FindReplaceControls(find).ddmruFind->setEditText("X2");
    editor->setCursorPosition(0, 0);
    QTest::keyClick(editor, Qt::Key_F3);
    QCOMPARE(CaretLine(editor), 1);
    QCOMPARE(editor->selectedText(), QString("X2"));
    // Typed letters go in upper case while the setting asks for it.
    form_->DocumentSettings()->SetUpperCase(true, doc);
    editor->setCursorPosition(2, 3);
    QTest::keyClicks(editor, "x5");
    QCOMPARE(editor->text(2), QString("M30X5"));
    form_->DocumentSettings()->SetUpperCase(false, doc);
    // With the setting off, the letter goes in as typed.
    QTest::keyClicks(editor, "y");
    QCOMPARE(editor->text(2), QString("M30X5y"));
  }

  // The analysis window's File Data give the file's own size and blocks, also
  // when the loader took the final line break off (saving puts it back).
  void fileDataCountsTheFileAsItIsOnDisk() {
    // The same three blocks with CR LF, with LF, and with no final break; the byte count is each
    // file's own size.
    const QByteArray files[] = {"G1 X1\r\nG1 X2\r\nM30\r\n", "G1 X1\nG1 X2\nM30\n",
                                "G1 X1\r\nG1 X2\r\nM30"};
    constexpr int kBlocks = 3;
    for (const QByteArray& file : files) {
      TMDIChild* doc = StartWithProgram(file);
      QVERIFY(doc);
      QString bytes, blocks;
      OnNextModal<analysis::TAnalysis>([&bytes, &blocks](analysis::TAnalysis* window) {
        bytes = window->findChild<QLabel*>("lblBytes")->text();
        blocks = window->findChild<QLabel*>("lblBlocks")->text();
        window->reject();
      });
      Command("mnuAGeneral")->trigger();
      QCOMPARE(bytes, QString("%1 Bytes").arg(file.size()));
      QCOMPARE(blocks, QString("%1 Blocks").arg(kBlocks));
      // Closed and reset, so the next file starts with a fresh form.
      form_->close();
      form_.reset();
    }
  }

  // The window reads the document's own bytes: while it opens, no block as
  // large as the program is taken (a copy of the text would be one), and its
  // File Data still count the final line break the loader took off.
  void analysisWindowReadsTheTextWithoutACopy() {
    constexpr int kBlocks = 100000;
    QByteArray file;
    // Each block is "N<n> G1 X1.5 Y2.5" with CR LF, so the text is well over a megabyte.
    for (int n = 1; n <= kBlocks; ++n) file += "N" + QByteArray::number(n) + " G1 X1.5 Y2.5\r\n";
    TMDIChild* doc = StartWithProgram(file);
    QVERIFY(doc);
    // The loader took the final CR LF off, so the window's count must put it back to match the
    // file's size.
    QVERIFY(doc->Document().FinalLineBreakDropped());
    // The editor's text as one block, as the window reads it.
    const std::size_t textSize = doc->Document().Bytes().size();
    QString bytes, blocks;
    OnNextModal<analysis::TAnalysis>([&bytes, &blocks](analysis::TAnalysis* window) {
      bytes = window->findChild<QLabel*>("lblBytes")->text();
      blocks = window->findChild<QLabel*>("lblBlocks")->text();
      window->reject();
    });
    {
      // A limit of half the text size, in force only for this block, so any single block big
      // enough to hold a copy of the text would be caught.
      const test_support::RefusingLargeBlocks noCopy(textSize / 2);
      Command("mnuAGeneral")->trigger();
    }
    // The labels were read inside the window before it was dismissed.
    QCOMPARE(bytes, QString("%1 Bytes").arg(file.size()));
    QCOMPARE(blocks, QString("%1 Blocks").arg(kBlocks));
  }
};

// QTEST_MAIN builds the application and runs the private slots in order; the .moc include supplies
// the Q_OBJECT code for a class declared in a .cpp file.
QTEST_MAIN(DocumentCommandsTest)
#include "document_commands_test.moc"
