// The manual compare panel on two real editors.
#include "editing/compare_ui/manual_compare_panel.h"

#include <Qsci/qsciscintilla.h>

#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

#include "appcore/editor_bytes.h"
#include "tests/editing/compare_ui/compare_controls.h"

using namespace corvelle;
using testing::PanelButton;
using testing::SpinnerArrow;

namespace {

// Builds an editor owned by parent, so it is deleted with the test's window, and loads text with
// CR LF breaks; every line index read back below counts from 0 over those lines.
QsciScintilla* Editor(QWidget* parent, const char* text) {
  auto* e = new QsciScintilla(parent);
  SetEightBitMode(e);
  SetEditorBytes(e, text, LineBreakForm::CrLf);
  return e;
}

// The selected line (0-based) and whether the caret sits at its start.
int SelectedLine(QsciScintilla* e) {
  int lf = 0, cf = 0, lt = 0, ct = 0;
  e->getSelection(&lf, &cf, &lt, &ct);
  if (lf < 0) return -1;
  int line = 0, index = 0;
  e->getCursorPosition(&line, &index);
  return index == 0 && line == lf ? lf : -2;
}

// toLatin1 turns each character back into one byte, so the CR LF texts below compare byte for
// byte.
QByteArray Text(QsciScintilla* e) { return e->text().toLatin1(); }

// Two documents' editors in a main window, the mode started on them.
struct ComparedPair {
  // main is the first member, so it exists when the body takes its address and is destroyed after
  // the pointers, deleting the panel and both editors as its children.
  ComparedPair(const char* leftText, const char* rightText) {
    panel = new TManualComparePanel(&main);
    left = Editor(&main, leftText);
    right = Editor(&main, rightText);
    panel->StartManualCompare(left, 0, LineBreakForm::CrLf, right, 0);
  }
  QWidget main;
  TManualComparePanel* panel;
  QsciScintilla* left;
  QsciScintilla* right;
};

}  // namespace

class ManualComparePanelTest : public QObject {
  Q_OBJECT

 private slots:
  void charAndNStepThroughBothDocuments() {
    ComparedPair pair("%\r\nN10 G90\r\nN20 G1 X1\r\n(ROUGH)\r\nN30 X2\r\nN40 X3\r\nM30",
                      "%\r\nN0010 G90\r\nN0020 G1  X1\r\nN0030 X2\r\nN0040 X4\r\nM30");
    auto* panel = pair.panel;
    auto* left = pair.left;
    auto* right = pair.right;
    // The constructor already started the compare, so the panel must be active before any button
    // is pressed.
    QVERIFY(panel->IsActive());
    // Nothing selected: the first search compares the second lines.
    QTest::mouseClick(PanelButton(panel, "btnMCompNextC"), Qt::LeftButton);
    // The first C search selects the N10 G90 and N0010 G90 pair, which differ in characters.
    QCOMPARE(SelectedLine(left), 1);
    QCOMPARE(SelectedLine(right), 1);
    QCOMPARE(left->selectedText(), QString("N10 G90"));
    // N passes over renumbering, spacing and the comment-only block.
    QTest::mouseClick(PanelButton(panel, "btnMCompNextN"), Qt::LeftButton);
    QCOMPARE(SelectedLine(left), 5);
    QCOMPARE(SelectedLine(right), 4);
    QTest::mouseClick(PanelButton(panel, "btnMCompNextN"), Qt::LeftButton);
    // The next N stops on the last line of each document, left 6 and right 5.
    QCOMPARE(SelectedLine(left), 6);
    QCOMPARE(SelectedLine(right), 5);
    // Top leaves no selection, so the next search starts from line 1 again.
    QTest::mouseClick(PanelButton(panel, "btnMCompTop"), Qt::LeftButton);
    QVERIFY(!left->hasSelectedText());
    QTest::mouseClick(PanelButton(panel, "btnMCompBottom"), Qt::LeftButton);
    int line = 0, index = 0;
    // Bottom moves the right caret to its last line, 5.
    right->getCursorPosition(&line, &index);
    QCOMPARE(line, 5);
  }

  void nComparesTheLastPair() {
    ComparedPair pair("N10 G90\r\nN20 X1\r\nN30 M30", "N10 G90\r\nN20 X1\r\nN30 M02");
    auto* panel = pair.panel;
    auto* left = pair.left;
    auto* right = pair.right;
    panel->btnMCompNextNClick();
    QCOMPARE(SelectedLine(left), 2);
    QCOMPARE(left->selectedText(), QString("N30 M30"));
    QCOMPARE(right->selectedText(), QString("N30 M02"));
  }

  void equalsFindTheMatchingRightBlock() {
    ComparedPair pair("N10 G1 X5\r\nM30", "N10 G1 X4\r\nG1 X5\r\nN10 G1 X5\r\nM30");
    auto* panel = pair.panel;
    auto* left = pair.left;
    auto* right = pair.right;
    SelectLineStart(left, 0);
    panel->btnMCompMatchNClick();
    QCOMPARE(SelectedLine(right), 1);
    panel->btnMCompMatchCClick();
    QCOMPARE(SelectedLine(right), 2);
    // No later match: nothing moves, the left document never does.
    panel->btnMCompMatchCClick();
    QCOMPARE(SelectedLine(right), 2);
    QCOMPARE(SelectedLine(left), 0);
  }

  void spinnersMoveOneBlock() {
    ComparedPair pair("A\r\nB\r\nC", "1\r\n2");
    auto* panel = pair.panel;
    auto* left = pair.left;
    auto* right = pair.right;
    // The arrows as the user clicks them.
    SpinnerArrow(panel, "UpDownBoth", false)->click();
    QCOMPARE(SelectedLine(left), 1);
    QCOMPARE(SelectedLine(right), 1);
    SpinnerArrow(panel, "UpDownBoth", false)->click();
    QCOMPARE(SelectedLine(left), 2);
    QCOMPARE(SelectedLine(right), 1);  // already on its last line
    SpinnerArrow(panel, "UpDownRight", true)->click();
    QCOMPARE(SelectedLine(right), 0);
    SpinnerArrow(panel, "UpDownLeft", true)->click();
    QCOMPARE(SelectedLine(left), 1);
    QCOMPARE(left->selectedText(), QString("B"));
  }

  void copyRightToLeft() {
    ComparedPair pair("G1 X1\r\nG1 X2\r\nM30", "G1 X9\r\nG1 Y9");
    auto* panel = pair.panel;
    auto* left = pair.left;
    auto* right = pair.right;
    // Nothing selected on the right: nothing happens.
    panel->btnMCompCopyToLeftClick();
    QCOMPARE(Text(left), QByteArray("G1 X1\r\nG1 X2\r\nM30"));
    // A left selection from column 1 is replaced.
    SelectLineStart(right, 0);
    SelectLineStart(left, 1);
    panel->btnMCompCopyToLeftClick();
    QCOMPARE(Text(left), QByteArray("G1 X1\r\nG1 X9\r\nM30"));
    // A caret in mid-line: the text goes in as a line above it.
    left->setCursorPosition(2, 2);
    panel->btnMCompCopyToLeftClick();
    QCOMPARE(Text(left), QByteArray("G1 X1\r\nG1 X9\r\nG1 X9\r\nM30"));
  }

  // The third editor belongs to the window but not to the compare; showing the window makes the
  // isVisible check mean that the panel hid itself.
  void closingADocumentEndsTheMode() {
    ComparedPair pair("A\r\nB", "A\r\nC");
    auto* panel = pair.panel;
    auto* left = pair.left;
    auto* right = pair.right;
    auto* other = Editor(&pair.main, "X");
    pair.main.show();
    // While comparing the left margin reads 0; ending the mode sets it back to 10.
    QCOMPARE(left->SendScintilla(QsciScintillaBase::SCI_GETMARGINLEFT), 0l);
    QSignalSpy ended(panel, &TManualComparePanel::manualCompareEnded);
    // Ending for an editor outside the compare keeps the mode on and emits nothing, so the single
    // signal counted comes from ending for a compared editor.
    panel->EndManualCompareForEditor(other);
    QVERIFY(panel->IsActive());
    panel->EndManualCompareForEditor(right);
    QCOMPARE(ended.count(), 1);
    QVERIFY(!panel->IsActive());
    QVERIFY(!panel->isVisible());
    QCOMPARE(left->SendScintilla(QsciScintillaBase::SCI_GETMARGINLEFT), 10l);
  }

  // The buttons stack from the bottom: Close ends on row 599 of a 600-high panel, since bottom()
  // is y + height - 1, MatchN sits 10 pixels above Close, NextN directly on MatchN, MatchC 10
  // pixels above NextN and NextC directly on MatchC.
  void resizeKeepsCloseAtTheBottom() {
    ComparedPair pair("A", "A");
    auto* panel = pair.panel;
    pair.main.show();
    panel->resize(44, 600);
    QCOMPARE(PanelButton(panel, "btnMCompClose")->geometry().bottom(), 599);
    QCOMPARE(PanelButton(panel, "btnMCompMatchN")->y() +
                 PanelButton(panel, "btnMCompMatchN")->height() + 10,
             PanelButton(panel, "btnMCompClose")->y());
    QCOMPARE(
        PanelButton(panel, "btnMCompNextN")->y() + PanelButton(panel, "btnMCompNextN")->height(),
        PanelButton(panel, "btnMCompMatchN")->y());
    QCOMPARE(PanelButton(panel, "btnMCompMatchC")->y() +
                 PanelButton(panel, "btnMCompMatchC")->height() + 10,
             PanelButton(panel, "btnMCompNextN")->y());
    QCOMPARE(
        PanelButton(panel, "btnMCompNextC")->y() + PanelButton(panel, "btnMCompNextC")->height(),
        PanelButton(panel, "btnMCompMatchC")->y());
  }
};

// QTEST_MAIN supplies main(), and the moc file is included because the Q_OBJECT test class is
// declared in this .cpp.
QTEST_MAIN(ManualComparePanelTest)
#include "manual_compare_panel_test.moc"
