// Opening the compare: command-line launch and the two choosers.
#include <Qsci/qsciscintilla.h>

#include <QFile>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "editing/compare_ui/compare_chooser.h"
#include "editing/compare_ui/compare_launchers.h"
#include "editing/compare_ui/manual_compare_chooser.h"
#include "tests/editing/compare_ui/compare_controls.h"
#include "tests/editing/compare_ui/scripted_window_services.h"

using namespace corvelle;
using testing::ChooserList;
using testing::ComparePanes;

class CompareLaunchTest : public QObject {
  Q_OBJECT

 private slots:
  // One empty name is an error that returns no window. Both empty opens an empty window with the
  // file group shown, so files can be chosen there. Closing it calls ExitProgram exactly once.
  void commandLineNeedsTwoNamesOrNone() {
    testing::ScriptedWindowServices window;
    int exits = 0;
    CompareUiServices s;
    s.Window = &window;
    s.ExitProgram = [&exits] { ++exits; };
    QCOMPARE(StartCommandLineCompare("a.nc", "", {}, s), nullptr);
    QCOMPARE(StartCommandLineCompare("", "b.nc", {}, s), nullptr);
    QCOMPARE(window.MessageTexts(),
             QStringList({"Error in command line. Two filenames required.",
                          "Error in command line. Two filenames required."}));
    for (const auto& shown : window.Messages) QCOMPARE(shown.icon, platform::MessageIcon::Error);

    QPointer<TCompare> empty = StartCommandLineCompare("", "", {}, s);
    QVERIFY(empty);
    QVERIFY(empty->isVisible());
    QCOMPARE(ComparePanes(empty).text1->lines(), 1);
    QVERIFY(empty->findChild<QWidget*>("grpFiles")->isVisible());
    empty->close();
    // Closing deletes the window, so the QPointer becomes null once the deferred deletion runs.
    QTRY_VERIFY(empty.isNull());
    QCOMPARE(exits, 1);
  }

  void commandLineComparesTwoFiles() {
    QTemporaryDir dir;
    for (const char* name : {"a.nc", "b.nc"}) {
      QFile f(dir.path() + "/" + name);
      QVERIFY(f.open(QIODevice::WriteOnly));
      // The two files differ only in their third block (X3 against X4), so the numeric compare
      // must report Different.
      f.write(QByteArray("G1 X1\r\nG1 X2\r\nG1 X") + (name[0] == 'a' ? "3" : "4") + "\r\nM30\r\n");
    }
    int exits = 0;
    testing::ScriptedWindowServices window;
    CompareUiServices s;
    s.Window = &window;
    s.ExitProgram = [&exits] { ++exits; };
    QPointer<TCompare> w =
        StartCommandLineCompare(dir.path() + "/a.nc", dir.path() + "/b.nc", {}, s);
    QVERIFY(w);
    QCOMPARE(ComparePanes(w).text1->lines(), 4);
    w->cmdNumericClick();
    QCOMPARE(w->LastOutcome(), CompareOutcome::Different);
    w->close();
    QCOMPARE(exits, 1);
    QVERIFY(window.Messages.isEmpty());
  }

  // Although `left` is passed as the second argument, its name is the one reported as the left
  // name.
  void editCompareShowsTheTwoDocuments() {
    CompareSide left;
    left.Name = "/nc/first.nc";
    left.Text = "G1 X1\r\nM30";
    CompareSide right;
    right.Name = "/nc/second.nc";
    right.Text = "G1 X1\r\nM30";
    int exits = 0;
    CompareUiServices s;
    s.ExitProgram = [&exits] { ++exits; };
    QPointer<TCompare> w = ShowCompareWindow(right, left, {}, s);
    QCOMPARE(w->LeftName(), QString("/nc/first.nc"));
    w->cmdCharacterClick();
    QCOMPARE(w->LastOutcome(), CompareOutcome::Identical);
    w->close();
    QCOMPARE(exits, 0);  // only -c ends the program with the window
  }

  // The chooser leaves out the current document, so two of three remain. The selected "Untitled:2"
  // is index 1 in the full document list, and it is an open document, not a file.
  void chooserListsEveryOtherDocument() {
    const QStringList documents{"/nc/left.nc", "Untitled:2", "/nc/other.nc"};
    TCompareSelect select(nullptr, documents, "/nc/left.nc");
    QCOMPARE(ChooserList(&select)->count(), 2);
    QCOMPARE(ChooserList(&select)->item(0)->text(), QString("Untitled:2"));
    // A double click without a selected line does nothing.
    select.listFilesDblClick();
    QCOMPARE(select.result(), 0);
    QVERIFY(select.SelectedName().isEmpty());
    ChooserList(&select)->setCurrentRow(0);
    select.listFilesDblClick();
    QCOMPARE(select.result(), int(QDialog::Accepted));
    QCOMPARE(select.SelectedName(), QString("Untitled:2"));
    QCOMPARE(select.CompareWindowIndex(), 1);
    QVERIFY(!select.CompareRightIsFile());
  }

  // With only the current document open, the list is empty and a file from disk is the sole way to
  // choose. An open dialog with no scripted answer counts as cancelled.
  void chooserGetsAFile() {
    testing::ScriptedWindowServices window;
    // The title is checked on every open request the chooser makes.
    window.Dialogs.OnOpen = [](const FileDialogRequest& request) { CheckTitle(request.title); };
    CompareUiServices s;
    s.Window = &window;
    QWidget owner;
    // The compare's other dialogs belong to the main window ...
    s.DialogParent = [&owner] { return &owner; };
    TCompareSelect select(&owner, {"/nc/left.nc"}, "/nc/left.nc", s);
    QCOMPARE(ChooserList(&select)->count(), 0);
    select.cmdFileClick();  // cancelled: the chooser stays
    QCOMPARE(select.result(), 0);
    // ... the chooser's to the chooser, above which it opens.
    QCOMPARE(window.Dialogs.OpenParent, static_cast<QWidget*>(&select));
    window.Dialogs.OpenAnswers = {"/nc/disk.nc"};
    select.cmdFileClick();
    QCOMPARE(select.result(), int(QDialog::Accepted));
    QCOMPARE(select.SelectedName(), QString("/nc/disk.nc"));
    QVERIFY(select.CompareRightIsFile());
  }

  // Window 1 (b.nc) is left out of the list. Row 1 is therefore c.nc, which is window 2 of the
  // full list.
  void manualChooser() {
    TCompareMSelect select(nullptr, {"a.nc", "b.nc", "c.nc"}, 1);
    QCOMPARE(ChooserList(&select)->count(), 2);
    ChooserList(&select)->setCurrentRow(1);
    select.listFilesDblClick();
    QCOMPARE(select.SelectedWindow(), 2);
    QCOMPARE(select.result(), int(QDialog::Accepted));
    TCompareMSelect cancelled(nullptr, {"a.nc", "b.nc"}, 0);
    cancelled.cmdCancelClick();
    QCOMPARE(cancelled.result(), int(QDialog::Rejected));
  }

 private:
  // QCOMPARE returns from this helper on failure and records it. The test's own flow goes on.
  static void CheckTitle(const QString& title) {
    QCOMPARE(title, QString("Select File to Compare Against"));
  }
};

// QTEST_MAIN supplies main(). The .moc include is needed because a Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(CompareLaunchTest)
#include "compare_launch_test.moc"
