// The compare window and its difference file dialog, driven through their
// buttons with the message service and file dialogs scripted.
#include "editing/compare_ui/compare_window.h"

#include <Qsci/qsciscintilla.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "editing/compare_ui/difference_file_dialog.h"
#include "tests/editing/compare_ui/compare_controls.h"

using namespace corvelle;
using testing::ComparePanes;

namespace {

// Messages recorded, file dialogs answered from the script.
struct Script : WindowServices, FileDialogService {
  // Messages collects the text of every message shown. An empty SavePath makes the save dialog
  // count as cancelled. OpenFiles answers open dialogs in order. Exits counts ExitProgram calls.
  QStringList Messages;
  QString SavePath;
  QStringList OpenFiles;
  int Exits = 0;

  // ShowMessage is const in the interface, so recording needs a const_cast. It returns the default
  // answer it is handed.
  platform::MessageButton ShowMessage(const QString&, const QString& text, platform::MessageIcon,
                                      int, platform::MessageButton answer) const override {
    const_cast<Script*>(this)->Messages << text;
    return answer;
  }
  // The same object serves as the file dialog service, so one Script scripts both messages and
  // dialogs.
  FileDialogService& FileDialogs() const override { return const_cast<Script&>(*this); }
  // Each open dialog takes one queued path. An empty queue is a cancel.
  bool RunOpen(QWidget*, FileDialogRequest& request) override {
    if (OpenFiles.isEmpty()) return false;
    request.files = QStringList{OpenFiles.takeFirst()};
    return true;
  }
  bool RunSave(QWidget*, FileDialogRequest& request) override {
    if (SavePath.isEmpty()) return false;
    request.files = QStringList{SavePath};
    return true;
  }
};

// The exit lambda holds a reference to `script`, so the script must outlive every window built
// with these services.
CompareUiServices ScriptedServices(Script& script) {
  CompareUiServices s;
  s.Window = &script;
  s.ExitProgram = [&script] { ++script.Exits; };
  return s;
}

// The file type defaults to 0, the type the tests below give to .nc documents; 1 is used for a
// text file and 3 for a conversational one.
CompareSide Document(const QString& name, const std::string& text, int fileType = 0) {
  CompareSide side;
  side.Name = name;
  side.Text = text;
  side.FileType = fileType;
  return side;
}

// Pane lines are 0-based and keep their line endings. Stripping CR and LF lets them be compared as
// bare text.
QByteArray PaneLine(QsciScintilla* pane, int line) {
  return pane->text(line).toLatin1().replace("\r", "").replace("\n", "");
}

// The tests take marker 0, bit 1 of the mask, as the difference mark.
bool LineMarked(QsciScintilla* pane, int line) { return (pane->markersAtLine(line) & 1) != 0; }

// The lookup goes by object name and gives nullptr when no child has that name.
template <typename T>
T* Child(QWidget* w, const char* name) {
  return w->findChild<T*>(QString::fromLatin1(name));
}

}  // namespace

class CompareWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // The window is built with new because closing deletes it, and the guard tracks that. Only the
  // second block differs (X5 against X6), so 0-based row 1 alone is marked on both panes.
  void numericCompareMarksAChangedBlock() {
    Script script;
    auto* w = new TCompare(nullptr, ScriptedServices(script));
    QPointer<TCompare> guard(w);
    w->SetRequest(Document("/nc/a.nc", "G0 X0\r\nG1 X5\r\nG1 Y5\r\nM30\r\n"),
                  Document("/nc/b.nc", "G0 X0\r\nG1 X6\r\nG1 Y5\r\nM30\r\n"), {});
    w->show();
    auto* numeric = Child<QPushButton>(w, "cmdNumeric");
    QVERIFY(numeric->isEnabled());
    QVERIFY(!Child<QToolButton>(w, "cmdFindNext")->isEnabled());
    QTest::mouseClick(numeric, Qt::LeftButton);
    QCOMPARE(w->LastOutcome(), CompareOutcome::Different);
    QCOMPARE(w->CompareState(), 1);
    const ComparePanes panes(w);
    QCOMPARE(panes.text1->lines(), 4);
    QCOMPARE(panes.text2->lines(), 4);
    QVERIFY(LineMarked(panes.text1, 1));
    QVERIFY(LineMarked(panes.text2, 1));
    QVERIFY(!LineMarked(panes.text1, 0));
    QVERIFY(!LineMarked(panes.text2, 2));
    QVERIFY(Child<QPushButton>(w, "cmdDiffs")->isEnabled());

    // Find Next goes to the marked row, and no further.
    auto* next = Child<QToolButton>(w, "cmdFindNext");
    QVERIFY(next->isEnabled());
    QTest::mouseClick(next, Qt::LeftButton);
    int line = -1, index = -1;
    panes.text1->getCursorPosition(&line, &index);
    QCOMPARE(line, 1);
    panes.text2->getCursorPosition(&line, &index);
    QCOMPARE(line, 1);
    QTest::mouseClick(next, Qt::LeftButton);
    panes.text1->getCursorPosition(&line, &index);
    QCOMPARE(line, 1);

    // Down in the right pane moves both carets.
    QTest::keyClick(panes.text2, Qt::Key_Down);
    panes.text1->getCursorPosition(&line, &index);
    QCOMPARE(line, 2);
    QVERIFY(script.Messages.isEmpty());
    w->close();
    // Closing may either delete the window or only hide it, and both are accepted.
    QVERIFY(guard.isNull() || !guard->isVisible());
  }

  // X2.004 against X2 is within a tolerance of 0.005 but not 0.001, as the tolerance text is read
  // on each compare.
  void toleranceDecidesNumericEquality() {
    Script script;
    TCompare w(nullptr, ScriptedServices(script));
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.SetRequest(Document("a", "G1 X1\r\nG1 X2.004\r\nG1 X3"),
                 Document("b", "G1 X1\r\nG1 X2\r\nG1 X3"), {});
    auto* toler = Child<QLineEdit>(&w, "txtToler");
    toler->setText("0.005");
    w.cmdNumericClick();
    QCOMPARE(w.LastOutcome(), CompareOutcome::Identical);
    toler->setText("0.001");
    w.cmdNumericClick();
    QCOMPARE(w.LastOutcome(), CompareOutcome::Different);
  }

  // The box filters out letters but lets more than one point through. "1.2.3" is rejected only
  // when the compare starts: one message, no compare state, no rows. Focus and selection return to
  // the box, and Compare stays usable.
  void mistypedToleranceIsReportedNotRun() {
    Script script;
    TCompare w(nullptr, ScriptedServices(script));
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.SetRequest(Document("a", "G1 X1\r\nG1 X2"), Document("b", "G1 X1\r\nG1 X3"), {});
    w.show();
    // The window must be exposed before focus can be checked.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* toler = Child<QLineEdit>(&w, "txtToler");
    // The box only takes digits and points.
    toler->clear();
    QTest::keyClicks(toler, "1a.2.3");
    QCOMPARE(toler->text(), QString("1.2.3"));
    w.cmdNumericClick();
    QCOMPARE(script.Messages.size(), 1);
    QCOMPARE(w.CompareState(), 0);
    QVERIFY(w.Rows().empty());
    QVERIFY(toler->hasFocus());
    QCOMPARE(toler->selectedText(), QString("1.2.3"));
    QVERIFY(Child<QPushButton>(&w, "cmdNumeric")->isEnabled());
  }

  // Both documents are of type 3, giving kind 3: no numeric compare, and all three options. With
  // sequence and comments ignored, "1 … ;A" equals "7 … ;B".
  void optionsFollowTheDocumentTypes() {
    Script script;
    TCompare conv(nullptr, ScriptedServices(script));
    conv.setAttribute(Qt::WA_DeleteOnClose, false);
    conv.SetRequest(Document("a.h", "0 BEGIN PGM 1 MM\r\n1 L X+5 ;A\r\n2 END PGM 1 MM", 3),
                    Document("b.h", "0 BEGIN PGM 1 MM\r\n7 L X+5 ;B\r\n8 END PGM 1 MM", 3), {});
    QCOMPARE(conv.CompareKind(), 3);
    QVERIFY(!Child<QPushButton>(&conv, "cmdNumeric")->isEnabled());
    QVERIFY(Child<QCheckBox>(&conv, "cbIgnoreSeq")->isEnabled());
    QVERIFY(Child<QCheckBox>(&conv, "cbIgnoreComments")->isEnabled());
    QVERIFY(Child<QCheckBox>(&conv, "cbIgnoreBlanks")->isEnabled());
    // Conversational rules: leading block numbers and ';' comments ignored.
    Child<QCheckBox>(&conv, "cbIgnoreSeq")->setChecked(true);
    Child<QCheckBox>(&conv, "cbIgnoreComments")->setChecked(true);
    conv.cmdCharacterClick();
    QCOMPARE(conv.LastOutcome(), CompareOutcome::Identical);

    // A G-code program against a text file is kind 1, where only blanks can be ignored.
    TCompare mixed(nullptr, ScriptedServices(script));
    mixed.setAttribute(Qt::WA_DeleteOnClose, false);
    mixed.SetRequest(Document("a.nc", "N10 G1 X5\r\nG0 Z5\r\nM30", 0),
                     Document("notes.txt", "N20 G1 X5\r\nG0 Z5\r\nM30", 1), {});
    QCOMPARE(mixed.CompareKind(), 1);
    QVERIFY(!Child<QPushButton>(&mixed, "cmdNumeric")->isEnabled());
    QVERIFY(!Child<QCheckBox>(&mixed, "cbIgnoreSeq")->isEnabled());
    QVERIFY(!Child<QCheckBox>(&mixed, "cbIgnoreComments")->isEnabled());
    QVERIFY(Child<QCheckBox>(&mixed, "cbIgnoreBlanks")->isEnabled());
    // A checked box that does not apply has no effect.
    Child<QCheckBox>(&mixed, "cbIgnoreSeq")->setChecked(true);
    mixed.cmdCharacterClick();
    QCOMPARE(mixed.LastOutcome(), CompareOutcome::Different);
  }

  // The settings' options preset the check boxes. Without ignoring sequence numbers, N10 never
  // equals N0010, which gives NoMatch. With them ignored, only the extra "M2" differs. The left
  // pane gets a fourth row facing it, and both panes mark row 3.
  void repeatedCompareStartsFromTheLoadedTexts() {
    Script script;
    TCompare w(nullptr, ScriptedServices(script));
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    CompareWindowSettings settings;
    settings.Options = CompareIgnoreSequence | CompareIgnoreBlanks;
    w.SetRequest(Document("a", "N10 G1 X5\r\nN20 G1 X6\r\nN30 M30"),
                 Document("b", "N0010 G1 X5\r\nN0020 G1 X6\r\nN0030 M30\r\nM2"), settings);
    QVERIFY(Child<QCheckBox>(&w, "cbIgnoreSeq")->isChecked());
    QVERIFY(!Child<QCheckBox>(&w, "cbIgnoreComments")->isChecked());
    Child<QCheckBox>(&w, "cbIgnoreSeq")->setChecked(false);
    w.cmdCharacterClick();
    QCOMPARE(w.LastOutcome(), CompareOutcome::NoMatch);
    Child<QCheckBox>(&w, "cbIgnoreSeq")->setChecked(true);
    w.cmdCharacterClick();
    QCOMPARE(w.LastOutcome(), CompareOutcome::Different);
    // Only the extra right line at the end is a difference.
    const ComparePanes panes(&w);
    QCOMPARE(panes.text1->lines(), 4);
    QCOMPARE(PaneLine(panes.text2, 3), QByteArray("M2"));
    QVERIFY(LineMarked(panes.text1, 3));
    QVERIFY(LineMarked(panes.text2, 3));
    QVERIFY(!LineMarked(panes.text1, 2));
    QCOMPARE(w.CompareOptions(), CompareIgnoreSequence | CompareIgnoreBlanks);
  }

  // The compare must have rows before the dialog can write them.
  void differenceFileIsWrittenAndFailuresReported() {
    QTemporaryDir dir;
    Script script;
    TCompare w(nullptr, ScriptedServices(script));
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.SetRequest(Document(dir.path() + "/PART1.NC", "A\r\nB\r\nC\r\nD"),
                 Document("b", "A\r\nY\r\nC\r\nD"), {});
    w.cmdNumericClick();
    QCOMPARE(w.LastOutcome(), CompareOutcome::Different);

    // Each TDiffs writes the rows of the compare window it is given as parent.
    TDiffs dialog(&w);
    // A name without an extension gets ".dif" added. With differences only, each changed pair is
    // written as "< " left, "> " right and a blank line.
    script.SavePath = dir.path() + "/changes";
    Child<QCheckBox>(&dialog, "cbDiffOnly")->setChecked(true);
    dialog.cmdCreateDiffClick();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QFile written(dir.path() + "/changes.dif");
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), QByteArray("< B\r\n> Y\r\n\r\n"));

    // The full file writes unchanged lines with two leading spaces between the marked pairs.
    TDiffs full(&w);
    script.SavePath = dir.path() + "/full.dif";
    full.cmdCreateDiffClick();
    QFile fullFile(dir.path() + "/full.dif");
    QVERIFY(fullFile.open(QIODevice::ReadOnly));
    QCOMPARE(fullFile.readAll(), QByteArray("  A\r\n< B\r\n> Y\r\n  C\r\n  D\r\n"));

    TDiffs failing(&w);
    // A folder that does not exist makes the write fail. That gives one message naming the file
    // and leaves the dialog not accepted.
    script.SavePath = dir.path() + "/missing/folder/x.dif";
    failing.cmdCreateDiffClick();
    QCOMPARE(script.Messages.size(), 1);
    QVERIFY(script.Messages[0].contains("x.dif"));
    QVERIFY(failing.result() != int(QDialog::Accepted));

    // A cancelled save dialog leaves the dialog open and says nothing.
    TDiffs cancelled(&w);
    script.SavePath.clear();
    cancelled.cmdCreateDiffClick();
    QCOMPARE(script.Messages.size(), 1);
  }

  // The compare must process events while it runs: the zero-delay timer clicks Close during it.
  // That click cancels the compare instead of closing the window, which stays with no rows and its
  // full text loaded.
  void closeDuringACompareCancelsIt() {
    Script script;
    auto* w = new TCompare(nullptr, ScriptedServices(script));
    QPointer<TCompare> guard(w);
    std::string left, right;
    for (int i = 0; i < 30000; ++i) {
      left += "N" + std::to_string(i) + " G1 X" + std::to_string(i) + "\r\n";
      // Every tenth block differs, block 0 included, so the compare has differences throughout.
      right += "N" + std::to_string(i) + " G1 X" + std::to_string(i % 10 ? i : i + 1) + "\r\n";
    }
    w->SetRequest(Document("a", left), Document("b", right), {});
    w->show();
    QTimer::singleShot(0, w, [w] { w->cmdCloseClick(); });
    w->cmdNumericClick();
    QVERIFY(!guard.isNull());
    QCOMPARE(w->LastOutcome(), CompareOutcome::Cancelled);
    QVERIFY(w->isVisible());
    QVERIFY(w->Rows().empty());
    QCOMPARE(ComparePanes(w).text1->lines(), 30000);
    // The second Close closes it.
    w->cmdCloseClick();
    QTRY_VERIFY(guard.isNull());
  }

  // In compare mode the sides are read from disk. The missing right file gives one "Unable to read
  // file" message while the left still loads. HideDifferences hides the difference group, and the
  // file group is shown.
  void commandLineCompareModeReadsFilesAndEndsTheProgram() {
    QTemporaryDir dir;
    QFile a(dir.path() + "/a.nc");
    QVERIFY(a.open(QIODevice::WriteOnly));
    a.write("G1 X1\r\nG1 X2\r\n");
    a.close();
    Script script;
    auto* w = new TCompare(nullptr, ScriptedServices(script));
    QPointer<TCompare> guard(w);
    int storedOptions = -1;
    // The slot holds a reference to a local, which is safe only because the signal comes from
    // close() within this test.
    connect(w, &TCompare::compareClosing, this,
            [&storedOptions](int options, int, int, int, int) { storedOptions = options; });
    CompareSide left;
    left.Name = dir.path() + "/a.nc";
    left.IsFile = true;
    CompareSide right;
    right.Name = dir.path() + "/missing.nc";
    right.IsFile = true;
    CompareWindowSettings settings;
    settings.CompareMode = true;
    settings.HideDifferences = true;
    settings.Options = CompareIgnoreBlanks;
    w->SetRequest(left, right, settings);
    w->show();
    QCOMPARE(script.Messages.size(), 1);
    QVERIFY(script.Messages[0].startsWith("Unable to read file"));
    const ComparePanes panes(w);
    QCOMPARE(PaneLine(panes.text1, 1), QByteArray("G1 X2"));
    QVERIFY(!Child<QGroupBox>(w, "grpDiffs")->isVisible());
    QVERIFY(Child<QGroupBox>(w, "grpFiles")->isVisible());

    // Open Files loads a new pair.
    script.OpenFiles = {dir.path() + "/a.nc", dir.path() + "/a.nc"};
    w->cmdCFilesClick();
    QCOMPARE(panes.text2->lines(), 2);
    w->cmdCharacterClick();
    QCOMPARE(w->LastOutcome(), CompareOutcome::Identical);

    w->close();
    // Closing in compare mode ends the program once and reports the options in use through
    // compareClosing.
    QCOMPARE(script.Exits, 1);
    QCOMPARE(storedOptions, CompareIgnoreBlanks);
  }

  // Before each compare the window asks DocumentText for each side's current text. For "right.nc"
  // it gets nothing and keeps the loaded text. The second compare therefore sees the edited left
  // against the unchanged right.
  void repeatedCompareRereadsTheDocuments() {
    std::string current = "G1 X1\r\nG1 X2\r\nM30";
    CompareUiServices s;
    s.DocumentText = [&current](const QString& name) -> std::optional<std::string> {
      if (name == "left.nc") return current;
      return std::nullopt;
    };
    TCompare w(nullptr, s);
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    w.SetRequest(Document("left.nc", current), Document("right.nc", "G1 X1\r\nG1 X2\r\nM30"), {});
    w.cmdNumericClick();
    QCOMPARE(w.LastOutcome(), CompareOutcome::Identical);
    current = "G1 X1\r\nG1 X3\r\nM30";  // edited in its document since
    w.cmdNumericClick();
    QCOMPARE(w.LastOutcome(), CompareOutcome::Different);
    QCOMPARE(PaneLine(ComparePanes(&w).text1, 1), QByteArray("G1 X3"));
  }

  // The stored left edge is nearly off the right of the screen. The window is moved back near the
  // left edge, and the stored top is kept.
  void storedPlacementIsKeptOnScreen() {
    TCompare w;
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    CompareWindowSettings settings;
    const QRect screen = w.screen()->geometry();
    settings.Placement[0] = screen.width() - 5;
    settings.Placement[1] = 40;
    // Wider than the captions need: the stored width is kept.
    const int kStoredWidth = w.minimumSizeHint().width() + 80;
    settings.Placement[2] = kStoredWidth;
    settings.Placement[3] = 300;
    w.SetRequest(Document("a", "A"), Document("b", "A"), settings);
    w.show();
    // Brought back to the screen's left edge.
    constexpr int kNearTheLeftEdge = 10;
    QVERIFY2(w.geometry().left() < kNearTheLeftEdge && w.frameGeometry().left() >= screen.left(),
             qPrintable(QString::number(w.geometry().left())));
    QCOMPARE(w.geometry().top(), 40);
    // Kept where the screen is wide enough; else no wider than it allows.
    if (kStoredWidth <= w.screen()->availableGeometry().width())
      QCOMPARE(w.geometry().width(), kStoredWidth);
    else
      QVERIFY(w.geometry().width() < kStoredWidth);
    // Resizing cannot go below 720 by 200, and StoredPlacement reports the geometry as it now is.
    w.resize(100, 50);
    QVERIFY(w.width() >= 720 && w.height() >= 200);
    int stored[4];
    w.StoredPlacement(stored);
    QCOMPARE(stored[0], w.geometry().left());
  }

  // The first time, the window opens at the tool windows' place, with every
  // caption of its option boxes and buttons in full at the default font.
  void firstOpeningShowsEveryCaptionAtTheDialogPlace() {
    // With no stored placement, the window opens at DialogPlace if its frame fits between that x
    // and the right of the available area. Otherwise it opens at the area's left edge.
    TCompare w;
    w.setAttribute(Qt::WA_DeleteOnClose, false);
    CompareWindowSettings settings;
    const QPoint kPlace(10, 90);
    settings.DialogPlace = kPlace;
    w.SetRequest(Document("a", "A"), Document("b", "A"), settings);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Where it fits on this screen: at the place; else as far left as it goes.
    const QRect area = w.screen()->availableGeometry();
    QCOMPARE(w.pos(), w.frameGeometry().width() <= area.right() - kPlace.x()
                          ? kPlace
                          : QPoint(area.left(), kPlace.y()));
    QVERIFY(w.width() >= 720);
    int checked = 0;
    // Every visible captioned button must be at least its size hint, so no caption is cut.
    for (QAbstractButton* b : w.findChildren<QAbstractButton*>()) {
      if (!b->isVisible() || b->text().isEmpty()) continue;
      ++checked;
      QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->text()));
      QVERIFY2(b->height() >= b->sizeHint().height(), qPrintable(b->text()));
    }
    QVERIFY(checked >= 6);  // three option boxes, two Compare buttons, Close...
    // Made smaller by hand, the captions still show in full.
    w.resize(100, 50);
    // The minimum size keeps the option box captions whole even after shrinking by hand.
    QVERIFY(Child<QCheckBox>(&w, "cbIgnoreSeq")->width() >=
            Child<QCheckBox>(&w, "cbIgnoreSeq")->sizeHint().width());
  }

  // A translated text replaces a caption. An empty text, given here for all but 185, keeps the
  // built-in caption.
  void languageTextsReplaceCaptions() {
    struct Texts : WindowServices {
      QString TranslatedText(int n) const override {
        return n == 185 ? QString("Vergleichen") : QString();
      }
    } texts;
    CompareUiServices s;
    s.Window = &texts;
    TCompare w(nullptr, s);
    QCOMPARE(Child<QPushButton>(&w, "cmdNumeric")->text(), QString("Vergleichen"));
    QCOMPARE(Child<QPushButton>(&w, "cmdClose")->text(), QString("Close"));
  }
};

QTEST_MAIN(CompareWindowTest)
#include "compare_window_test.moc"
