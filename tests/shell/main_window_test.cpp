// The main window's start-up modes, placement, shut-down, bar layout, progress
// bar, window list and menu drop-downs, driven in-process on the offscreen
// platform with the settings in a temporary configuration folder.
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "appcore/checkpoint.h"
#include "calculators/transform_ui/transform_dialog.h"
#include "editing/find_ui/frmFindRep.h"
#include "on_next_modal.h"
#include "platform/registry_store.h"
#include "shell/command_line.h"
#include "shell/help/frmNewFeatures.h"
#include "shell/main_form.h"
#include "shell/main_form_host.h"
#include "shell/main_form_parts.h"
#include "shell/mdi_child.h"
#include "shell_test_files.h"
#include "start_main_form.h"
#include "tests/calculators/transform_ui/adjust_controls.h"
#include "tests/editing/find_ui/find_ui_controls.h"
#include "tests/support/main_form_access.h"
#include "tests/support/named_child.h"
#include "tests/support/recording_message_service.h"

using namespace corvelle;
using corvelle::testing::PartsOf;
using platform::MessageIcon;
using platform::RecordingMessageService;
using platform::RegistryStore;
using platform::ScopedMessageService;

using corvelle::testing::NamedChild;
using corvelle::testing::OnNextModal;
using corvelle::testing::WriteFile;

namespace {

// The settings keys shared with the test support code: kKey holds values such as MainPos and
// Release, kBars the bar layouts.
const std::string& kKey = corvelle::testing::kSettingsKey;
const std::string& kBars = corvelle::testing::kBarsKey;
const QString kFirstRecentNumber = "&1 ";
const QString kSecondRecentNumber = "&2 ";

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void oneFileOpensMaximizedInTheFirstWindow();
  void twoFilesCascadeAndTheLastIsFirstInRecentFiles();
  void twoFileModeTilesTheSecondFirstAndTheFirstReadOnly();
  void viewModeCaptionAndTrimmedMenus();
  void viewModeWithoutAFileSaysSoAndCloses();
  void restrictedModeKeepsSaveOnly();
  void cancelledCloseWritesNothingAndAClosedWindowHoldsNoSettings();
  void refusalOnTheSecondDocumentKeepsBothWindowsAndTheirEdits();
  void maximizedCloseStoresMinusOneAndReopensMaximized();
  void placementBeyondTheScreenStartsAtOne();
  void barLayoutIsStoredAndRestored();
  void barsSharingARowMarkTheLeftmostFirst();
  void progressBarFollowsTheContract();
  void editMenuEnablesByLineCount();
  void editKeysShowInTheMenuAndActFromTheFileTypeList();
  void fileTypeListShowsWholeAtFirstUseInANarrowWindow();
  void printNeedsADocument();
  void searchMenuShowsTheChangeWords();
  void actionAndAnalysisMenusFollowTheFileType();
  void adjustButtonsChooseThePage();
  void windowListChecksTheActiveDocumentAndSwitches();
  void windowListTellsProgramsOfTheSameNameApart();
  void newFeaturesNoticeShowsOncePerRelease();
  void referenceCommandShowsOnlyWithItsFile();
  void barButtonsShowPicturesInTheChosenSize();
  void barKeepsItsWidthWhenTheChangeTextsFollowTheCaret();

 private:
  // Builds and starts a form through the shared StartMainForm helper, passing the given arguments.
  std::unique_ptr<TMainForm> Start(const QStringList& args);
  RegistryStore Store() const;
  void Seed(const std::string& name, const std::string& value, const std::string& key = kKey);
  QString Path(const char* name) const { return work_.path() + "/" + name; }
  // Seed turns an empty Release value into 900, so the new-features notice stays away in every
  // test that does not seed an older release.
  void SeenThisRelease() { Seed("Release", ""); }

  RecordingMessageService recorder_;
  // Made in init after the recorder is cleared and dropped in cleanup, so messages are captured
  // only while a test runs.
  std::unique_ptr<ScopedMessageService> scope_;
  // Held by pointer so that init can make a fresh folder for each test, and every start reads only
  // what that test wrote.
  std::unique_ptr<QTemporaryDir> config_;
  QTemporaryDir work_;
};

void MainWindowTest::init() {
  config_ = std::make_unique<QTemporaryDir>();
  qputenv("CORVELLE_CONFIG_DIR", config_->path().toLocal8Bit());
  recorder_.Clear();
  scope_ = std::make_unique<ScopedMessageService>(&recorder_);
  ResetCheckpoints();
  // a.nc has three lines and b.nc four, and neither ends with a line break.
  WriteFile(Path("a.nc"), "G0 X1\r\nG1 Y2\r\nM30");
  WriteFile(Path("b.nc"), "G1 X3\r\nG1 X4\r\nG1 X5\r\nM30");
  SeenThisRelease();
}

void MainWindowTest::cleanup() { scope_.reset(); }

RegistryStore MainWindowTest::Store() const {
  // Loads the file afresh on each call, so a check sees whatever the program has saved up to that
  // point.
  RegistryStore store(config_->path() + "/registry.reg");
  store.Load();
  return store;
}

void MainWindowTest::Seed(const std::string& name, const std::string& value,
                          const std::string& key) {
  RegistryStore store = Store();
  // Release and ToolbarSw are written as DWORDs, always under kKey whatever key is passed, and an
  // empty value means 900; a value that is not a number makes std::stoul throw. Every other name
  // is written as a string under the given key.
  if (name == "Release" || name == "ToolbarSw") {
    store.WriteDword(kKey, name, value.empty() ? 900 : std::stoul(value));
  } else {
    store.WriteString(key, name, value);
  }
  // A failing QVERIFY here returns from Seed only; the test that called it keeps running and is
  // marked failed.
  QVERIFY(store.Save());
}

std::unique_ptr<TMainForm> MainWindowTest::Start(const QStringList& args) {
  return testing::StartMainForm(args);
}

void MainWindowTest::oneFileOpensMaximizedInTheFirstWindow() {
  // One file and no switches: the file takes the first window, and that window is maximized.
  auto form = Start({Path("a.nc")});
  QCOMPARE(form->Children().size(), 1);
  TMDIChild* child = form->Children().first();
  QCOMPARE(child->Document().Path(), Path("a.nc"));
  QCOMPARE(child->windowTitle(), QString("a.nc"));
  QVERIFY(qobject_cast<QMdiSubWindow*>(child->parentWidget())->isMaximized());
  QVERIFY(recorder_.Shown().empty());
  form->close();
}

void MainWindowTest::twoFilesCascadeAndTheLastIsFirstInRecentFiles() {
  // The missing path in the middle only raises a warning; the files on either side of it still
  // open.
  auto form = Start({Path("a.nc"), Path("missing.nc"), Path("b.nc")});
  const QList<TMDIChild*> children = form->Children();
  QCOMPARE(children.size(), 2);
  QCOMPARE(children[0]->Document().Path(), Path("a.nc"));
  QCOMPARE(children[1]->Document().Path(), Path("b.nc"));
  for (TMDIChild* child : children)
    QVERIFY(!qobject_cast<QMdiSubWindow*>(child->parentWidget())->isMaximized());
  const QList<QAction*> recent = form->RecentFileItems();
  QVERIFY(recent.size() >= 2);
  QVERIFY2(recent[0]->text().endsWith("b.nc"), qPrintable(recent[0]->text()));
  QVERIFY2(recent[1]->text().endsWith("a.nc"), qPrintable(recent[1]->text()));
  // Numbered from the top, each number the item's access key.
  QVERIFY2(recent[0]->text().startsWith(kFirstRecentNumber), qPrintable(recent[0]->text()));
  QVERIFY2(recent[1]->text().startsWith(kSecondRecentNumber), qPrintable(recent[1]->text()));
  QCOMPARE(recorder_.Shown().size(), size_t(1));
  QCOMPARE(recorder_.Shown()[0].text, "File not found: " + Path("missing.nc"));
  QCOMPARE(recorder_.Shown()[0].icon, MessageIcon::Warning);
  form->close();
}

void MainWindowTest::twoFileModeTilesTheSecondFirstAndTheFirstReadOnly() {
  // With -2, the second path opens as the first, editable window and the first path opens
  // read-only beside it.
  auto form = Start({"-2", Path("a.nc"), Path("b.nc")});
  const QList<TMDIChild*> children = form->Children();
  QCOMPARE(children.size(), 2);
  QCOMPARE(children[0]->Document().Path(), Path("b.nc"));
  QVERIFY(!children[0]->Document().IsReadOnly());
  QCOMPARE(children[1]->Document().Path(), Path("a.nc"));
  QVERIFY(children[1]->Document().IsReadOnly());
  QCOMPARE(children[1]->windowTitle(), QString("a.nc (Read Only)"));
  const QRect left = children[0]->parentWidget()->geometry();
  const QRect right = children[1]->parentWidget()->geometry();
  QVERIFY(!qobject_cast<QMdiSubWindow*>(children[0]->parentWidget())->isMaximized());
  // Non-overlapping geometry is what tells the tiled layout apart from a cascaded one here.
  QVERIFY2(!left.intersects(right), "the two windows are tiled, not stacked");
  form->close();

  // A missing first file ends the program after the warning.
  recorder_.Clear();
  // Under -2 a missing first file ends the program; b.nc is not opened on its own.
  auto missing = Start({"-2", Path("missing.nc"), Path("b.nc")});
  QVERIFY(missing->TerminateRequested());
  QCOMPARE(recorder_.Shown().back().text, "File not found: " + Path("missing.nc"));
}

void MainWindowTest::viewModeCaptionAndTrimmedMenus() {
  WriteFile(Path("ro.nc"), "G0 X0\r\nM30");
  // Without write permission the file opens read-only, and the title carries both tags, with two
  // spaces before the dash.
  QFile::setPermissions(Path("ro.nc"), QFile::ReadOwner | QFile::ReadGroup);
  auto form = Start({"-v", Path("ro.nc")});
  QCOMPARE(form->Children().size(), 1);
  QCOMPARE(form->Children().first()->windowTitle(), QString("ro.nc (Read Only)  - View Mode"));
  for (const char* menu : {"mnuEdit", "mnuGlobal", "mnuWindow", "mnuCalcs", "mnuACompare"}) {
    QVERIFY2(!form->findChild<QMenu*>(menu)->menuAction()->isVisible(), menu);
  }
  for (const char* item : {"mnuFSave", "mnuFSaveAs", "mnuFNew", "mnuFOpen", "ButtonNew",
                           "ButtonSave", "ButtonUndo", "mnuABPlot"}) {
    QVERIFY2(!form->Action(item)->isVisible(), item);
  }
  QVERIFY(form->isVisible());
  form->close();

  // "-vcb" keeps the automatic compare and the backplot.
  auto vcb = Start({"-vcb", Path("ro.nc")});
  // With -vcb the compare menu comes back but offers only its automatic item, and the backplot and
  // Analysis menu show too.
  QVERIFY(vcb->findChild<QMenu*>("mnuACompare")->menuAction()->isVisible());
  QVERIFY(!vcb->Action("mnuACompareManual")->isVisible());
  QVERIFY(vcb->Action("mnuABPlot")->isVisible());
  QVERIFY(vcb->findChild<QMenu*>("mnuAnalysis")->menuAction()->isVisible());
  vcb->close();
}

void MainWindowTest::viewModeWithoutAFileSaysSoAndCloses() {
  auto form = Start({"-v"});
  QCOMPARE(recorder_.Shown().size(), size_t(1));
  QCOMPARE(recorder_.Shown()[0].text, QString("No filename provided"));
  QCOMPARE(recorder_.Shown()[0].icon, MessageIcon::Error);
  // The window hides some time after the message, so the test polls for it instead of checking
  // once.
  QTRY_VERIFY(!form->isVisible());
}

void MainWindowTest::restrictedModeKeepsSaveOnly() {
  // -m hides every command that opens, creates or renames files, but keeps Save.
  auto form = Start({"-m", Path("a.nc")});
  QVERIFY(form->Startup().RestrictedFileMode);
  for (const char* item : {"mnuFNew", "mnuFOpen", "mnuFClose", "mnuFSaveAs", "mnuFInsert",
                           "ButtonNew", "ButtonOpen", "ButtonSaveAs"}) {
    QVERIFY2(!form->Action(item)->isVisible(), item);
  }
  QVERIFY(!form->findChild<QMenu*>("mnuACompare")->menuAction()->isVisible());
  QVERIFY(form->Action("mnuFSave")->isVisible());
  QVERIFY(form->isVisible());
  form->close();

  // Nothing could be opened: the window closes by itself.
  auto none = Start({"-m", Path("missing.nc")});
  // Nothing could be opened in restricted mode, so the window hides by itself once events have
  // run.
  QTRY_VERIFY(!none->isVisible());
}

void MainWindowTest::cancelledCloseWritesNothingAndAClosedWindowHoldsNoSettings() {
  auto form = Start({Path("a.nc")});
  // Appending text marks the document modified, so closing the form asks whether to save it.
  form->ActiveChild()->Editor()->append("G4");
  QVERIFY(form->ActiveChild()->IsModified());
  // The scripted answer goes to the next box in place of a user's click.
  recorder_.ScriptAnswer(platform::kCancel);
  QVERIFY(!form->close());
  QVERIFY(form->isVisible());
  QCOMPARE(form->Children().size(), 1);
  // A cancelled close stores nothing: MainPos is absent from the freshly loaded store.
  QVERIFY(!Store().HasValue(kKey, "MainPos"));

  // No discards the change, so this close goes through.
  recorder_.ScriptAnswer(platform::kNo);
  QVERIFY(form->close());
  // The documents went before the settings they read.
  QVERIFY(form->findChildren<TMDIChild*>().isEmpty());
  // The settings object is gone together with the documents, so no document is left that could
  // read it.
  QVERIFY(!form->DocumentSettings());
  QVERIFY(Store().HasValue(kKey, "MainPos"));
}

// Exit with two changed documents: "No" on the first asked (the active one),
// "Cancel" on the second. Nothing closes, no edit is lost, nothing is written;
// a later Exit asks both again.
void MainWindowTest::refusalOnTheSecondDocumentKeepsBothWindowsAndTheirEdits() {
  auto form = Start({Path("a.nc"), Path("b.nc")});
  QCOMPARE(form->Children().size(), 2);
  TMDIChild* active = form->ActiveChild();
  QVERIFY(active);
  TMDIChild* other = form->Children()[0] == active ? form->Children()[1] : form->Children()[0];
  active->Editor()->append("G4 (ACTIVE)");
  other->Editor()->append("G4 (OTHER)");
  // Answers are used in order: No for the first box shown, Cancel for the second.
  recorder_.ScriptAnswer(platform::kNo);
  recorder_.ScriptAnswer(platform::kCancel);
  QVERIFY(!form->close());
  QCOMPARE(recorder_.Shown().size(), size_t(2));
  QVERIFY2(recorder_.Shown()[0].text.startsWith(active->Document().Path()),
           "the active one is asked first");
  QVERIFY(recorder_.Shown()[1].text.startsWith(other->Document().Path()));
  // Lets any deferred closing run before the windows are counted.
  QCoreApplication::processEvents();
  QCOMPARE(form->Children().size(), 2);
  QVERIFY(form->Children().contains(active) && form->Children().contains(other));
  QVERIFY(active->Editor()->text().contains("G4 (ACTIVE)"));
  QVERIFY(other->Editor()->text().contains("G4 (OTHER)"));
  QVERIFY(active->IsModified() && other->IsModified());
  QVERIFY(!Store().HasValue(kKey, "MainPos"));

  // Both are asked again; "No" twice ends the program.
  recorder_.Clear();
  recorder_.ScriptAnswer(platform::kNo);
  recorder_.ScriptAnswer(platform::kNo);
  // Two No answers discard both edits and let the close finish.
  QVERIFY(form->close());
  QCOMPARE(recorder_.Shown().size(), size_t(2));
  QVERIFY(form->findChildren<TMDIChild*>().isEmpty());
}

void MainWindowTest::maximizedCloseStoresMinusOneAndReopensMaximized() {
  auto form = Start({});
  form->showMaximized();
  QTRY_VERIFY(form->isMaximized());
  QVERIFY(form->close());
  // A maximized window stores -1 in the first field and zeros in the others, instead of its
  // geometry.
  QCOMPARE(Store().ReadString(kKey, "MainPos").value_or(""), std::string("-1,0,0,0"));
  form.reset();

  auto again = Start({});
  // Reading -1 back starts the window maximized.
  QVERIFY(again->isMaximized());
  again->showNormal();
  // The stored text is pos(), which includes the frame, followed by the client size that
  // setGeometry set; for this window it ends in ",500,400".
  again->setGeometry(40, 50, 500, 400);
  // Resizes are applied through events, so the test waits for the new size before reading the
  // position.
  QVERIFY(QTest::qWaitFor([&again] { return again->size() == QSize(500, 400); }, 5000));
  const QPoint at = again->pos();
  QVERIFY(again->close());
  QCOMPARE(Store().ReadString(kKey, "MainPos").value_or(""),
           QString("%1,%2,%3,%4").arg(at.x()).arg(at.y()).arg(500).arg(400).toStdString());
}

void MainWindowTest::placementBeyondTheScreenStartsAtOne() {
  // A stored position far off any screen: the window keeps the stored size but is moved to 1,1.
  Seed("MainPos", "5000,5000,400,300");
  auto form = Start({});
  QVERIFY(!form->isMaximized());
  QCOMPARE(form->pos(), QPoint(1, 1));
  QCOMPARE(form->size(), QSize(400, 300));
  form->close();
}

void MainWindowTest::barLayoutIsStoredAndRestored() {
  // First run: no layout yet, the window arrangement buttons start hidden.
  auto first = Start({});
  for (const char* name :
       {"ButtonWindowsCascade", "ButtonWindowsTileHorizontal", "ButtonWindowsTileVertical"}) {
    QVERIFY2(!first->Action(name)->isVisible(), name);
  }
  // Bar 2 is moved to the bottom area and shown, so its stored place differs from bar 1's at the
  // top.
  QToolBar* actionBar = PartsOf(*first).bars->Bar(2);
  first->addToolBar(Qt::BottomToolBarArea, actionBar);
  actionBar->show();
  first->Action("ButtonWindowsCascade")->setVisible(true);
  first->Action("ButtonWindowsTileHorizontal")->setVisible(true);
  first->Action("ButtonWindowsTileVertical")->setVisible(true);
  // Showing the three window buttons and hiding Undo changes what the hide entries store.
  first->Action("ButtonUndo")->setVisible(false);
  // Waits until bar 2 has really been laid out below bar 1, so that closing stores the new layout.
  QVERIFY(QTest::qWaitFor(
      [&] { return actionBar->isVisible() && actionBar->y() > PartsOf(*first).bars->Bar(1)->y(); },
      5000));
  QVERIFY(first->close());
  RegistryStore store = Store();
  // The first field is 2 for the bar at the top and 4 for the one at the bottom; the second start
  // reads these back as those two areas.
  QCOMPARE(store.ReadString(kBars, "1POS").value_or(""), std::string("2,0,23,1,1"));
  QCOMPARE(store.ReadString(kBars, "2POS").value_or(""), std::string("4,0,23,1,1"));
  // The default of each read differs from its expected value, so a missing entry fails the check.
  QCOMPARE(store.ReadDword(kBars, "1HIDE").value_or(0), 256u);
  QCOMPARE(store.ReadDword(kBars, "2HIDE").value_or(1), 0u);
  first.reset();

  auto second = Start({});
  QCOMPARE(second->toolBarArea(PartsOf(*second).bars->Bar(1)), Qt::TopToolBarArea);
  QCOMPARE(second->toolBarArea(PartsOf(*second).bars->Bar(2)), Qt::BottomToolBarArea);
  QVERIFY(!second->Action("ButtonUndo")->isVisible());
  QVERIFY(second->Action("ButtonWindowsCascade")->isVisible());
  QVERIFY(second->Action("mnuEUndo")->isVisible());  // the menu item stays
  // Floats bar 1 at the given rectangle; closing then stores 0, followed by the rectangle's x, y,
  // height and width in that order: 100, 200, 40 and 300.
  PartsOf(*second).bars->FloatBar(PartsOf(*second).bars->Bar(1), QRect(100, 200, 300, 40));
  QVERIFY(QTest::qWaitFor([&second] { return PartsOf(*second).bars->Bar(1)->isFloating(); }, 5000));
  QVERIFY(second->close());
  QCOMPARE(Store().ReadString(kBars, "1POS").value_or(""), std::string("0,100,200,40,300"));
  second.reset();

  auto third = Start({});
  QVERIFY(PartsOf(*third).bars->Bar(1)->isFloating());
  // The floating bar comes back at exactly the same rectangle.
  QCOMPARE(PartsOf(*third).bars->Bar(1)->geometry(), QRect(100, 200, 300, 40));
  QCOMPARE(third->toolBarArea(PartsOf(*third).bars->Bar(2)), Qt::BottomToolBarArea);
  third->close();

  // A damaged position text is not applied.
  Seed("2POS", "2,x,23,1,1", kBars);
  // An x in the second field makes the stored text unusable, so bar 2 returns to the top area
  // instead of the bottom area saved earlier.
  auto fourth = Start({});
  QCOMPARE(fourth->toolBarArea(PartsOf(*fourth).bars->Bar(2)), Qt::TopToolBarArea);
  fourth->close();
}

void MainWindowTest::barsSharingARowMarkTheLeftmostFirst() {
  Seed("1POS", "2,0,23,1,1", kBars);
  // 33 is kActionBarShown | kSmallImagesBit, the bits defined further down.
  Seed("ToolbarSw", "33");  // bars on, the Action toolbar shown
  auto form = Start({});
  QToolBar* mainBar = PartsOf(*form).bars->Bar(1);
  QToolBar* actionBar = PartsOf(*form).bars->Bar(2);
  form->removeToolBar(actionBar);
  // insertToolBar puts the action bar just before the main bar, in the same row.
  form->insertToolBar(mainBar, actionBar);
  actionBar->show();
  QVERIFY(QTest::qWaitFor([&] { return actionBar->x() < mainBar->x(); }, 5000));
  QCOMPARE(actionBar->y(), mainBar->y());
  // Saved directly rather than by closing, so the texts are written while both bars still share
  // the row.
  PartsOf(*form).bars->SaveBarLayout(1);
  PartsOf(*form).bars->SaveBarLayout(2);
  const std::string one = Store().ReadString(kBars, "1POS").value_or("");
  const std::string two = Store().ReadString(kBars, "2POS").value_or("");
  // The last field gives the order within the row: 1 for the leftmost bar (bar 2 here) and 0 for
  // bar 1, which follows it.
  QVERIFY2(one.size() > 2 && one.back() == '0', one.c_str());
  QCOMPARE(two, std::string("2,0,23,1,1"));
  form->close();

  auto again = Start({});
  // At the next start both bars come back in one row, with bar 2 on the left.
  QVERIFY(QTest::qWaitFor(
      [&again] { return PartsOf(*again).bars->Bar(1)->y() == PartsOf(*again).bars->Bar(2)->y(); },
      5000));
  QVERIFY(PartsOf(*again).bars->Bar(2)->x() < PartsOf(*again).bars->Bar(1)->x());
  again->close();
}

void MainWindowTest::progressBarFollowsTheContract() {
  auto form = Start({});
  auto* bar = NamedChild<QProgressBar>(form.get(), "PBar");
  QVERIFY(!bar->isVisible());
  form->ShowProgress(50);  // moves, but a hidden bar stays hidden
  QCOMPARE(bar->value(), 50);
  QVERIFY(!bar->isVisible());
  // 0 shows the bar, and the status bar's size grip is off while it is up.
  form->ShowProgress(0);
  QVERIFY(bar->isVisible());
  QCOMPARE(bar->value(), 0);
  QVERIFY(!form->statusBar()->isSizeGripEnabled());
  form->ShowProgress(30);
  QCOMPARE(bar->value(), 30);
  // 60.4 shows as 60.
  form->ShowProgress(60.4);
  QCOMPARE(bar->value(), 60);
  QVERIFY(bar->isVisible());
  // -1 hides the bar and turns the size grip back on.
  form->ShowProgress(-1);
  QVERIFY(!bar->isVisible());
  QVERIFY(form->statusBar()->isSizeGripEnabled());
  form->close();
}

void MainWindowTest::editMenuEnablesByLineCount() {
  auto form = Start({Path("a.nc")});
  TMDIChild* child = form->ActiveChild();
  // Three lines is too few for the selection and column items; the four lines set below enable
  // them.
  child->SetEditorText("G0\r\nG1\r\nG2");
  QCOMPARE(child->LineCount(), 3);
  // Calls the Edit menu's update directly, without opening the menu.
  PartsOf(*form).commands->mnuEditClick();
  for (const char* name : {"mnuESelectAll", "mnuESetMark", "mnuEColumns", "mnuELAbsInc"})
    QVERIFY2(!form->Action(name)->isEnabled(), name);
  QVERIFY(form->Action("mnuEAscii")->isEnabled());
  QVERIFY(form->Action("mnuEFilename")->isEnabled());
  QVERIFY(form->Action("mnuOEditor")->isEnabled());

  child->SetEditorText("G0\r\nG1\r\nG2\r\nG3");
  PartsOf(*form).commands->mnuEditClick();
  for (const char* name : {"mnuESelectAll", "mnuESetMark", "mnuEColumns", "mnuESelectTool"})
    QVERIFY2(form->Action(name)->isEnabled(), name);
  // mnuELAbsInc needs a selection as well as enough lines.
  QVERIFY(!form->Action("mnuELAbsInc")->isEnabled());
  child->Editor()->selectAll();
  PartsOf(*form).commands->mnuEditClick();
  QVERIFY(form->Action("mnuELAbsInc")->isEnabled());
  QVERIFY(form->Action("mnuECopy")->isEnabled());

  // An untitled window has no file name to insert; without any document the
  // document-bound items go off.
  form->mnuFNewClick();
  PartsOf(*form).commands->mnuEditClick();
  QVERIFY(!form->Action("mnuEFilename")->isEnabled());
  // Clearing the modified flags first lets closeAllSubWindows close every window without asking to
  // save.
  for (TMDIChild* c : form->Children()) c->SetModified(false);
  form->MdiArea()->closeAllSubWindows();
  QTRY_VERIFY(form->Children().isEmpty());
  PartsOf(*form).commands->mnuEditClick();
  for (const char* name : {"mnuEAscii", "mnuEShowHex", "mnuESelectAll", "mnuEColumns"})
    QVERIFY2(!form->Action(name)->isEnabled(), name);
  form->close();
}

// At first use the file-type list shows whole, beside the main bar's buttons
// and under no other bar, in the window a 1600 x 1200 screen gives at a
// scale factor of 2 (80 % of 800 x 600 device-independent pixels).
void MainWindowTest::fileTypeListShowsWholeAtFirstUseInANarrowWindow() {
  constexpr QSize kFirstUseAtScale2(640, 480);
  auto form = Start({Path("b.nc")});
  // The window is resized to the first-use size directly instead of changing the screen.
  form->resize(kFirstUseAtScale2);
  QTRY_COMPARE(form->size(), kFirstUseAtScale2);
  auto* list = form->findChild<QComboBox*>("ListFiletypes");
  QVERIFY(list);
  QTRY_VERIFY2(list->isVisible(), "the list is on the bar, not in its overflow");
  QCoreApplication::processEvents();
  // The list's rectangle in the form's coordinates, compared against the window and the other
  // bars.
  const QRect placed(list->mapTo(form.get(), QPoint(0, 0)), list->size());
  QVERIFY2(form->rect().contains(placed), "the list lies inside the window");
  auto* bar = qobject_cast<QToolBar*>(list->parentWidget());
  QVERIFY(bar);
  QVERIFY2(QRect(QPoint(0, 0), bar->size()).contains(list->geometry()),
           "the list lies inside its bar");
  // The list's own width: all of its widest item can be read.
  QVERIFY(list->width() >= list->sizeHint().width());
  // Only visible bars count; a hidden bar may keep any geometry.
  for (QToolBar* other : form->findChildren<QToolBar*>()) {
    if (other == bar || !other->isVisible()) continue;
    QVERIFY2(!other->geometry().intersects(placed), qPrintable(other->objectName()));
  }
  // The bar's overflow button is not laid over the list.
  for (QToolButton* button : bar->findChildren<QToolButton*>()) {
    if (!button->isVisible()) continue;
    QVERIFY2(!button->geometry().intersects(list->geometry()),
             qPrintable(button->objectName() + " " + button->toolTip()));
  }
}

// The Edit keys are shown in the menu and act on the active document while the
// keyboard is on the file-type list; in a text field of another window they
// keep editing that field.
void MainWindowTest::editKeysShowInTheMenuAndActFromTheFileTypeList() {
  // Each Edit item paired with the key it must carry.
  const struct {
    const char* item;
    QKeySequence key;
  } keys[] = {{"mnuEUndo", QKeySequence("Ctrl+Z")}, {"mnuECut", QKeySequence("Ctrl+X")},
              {"mnuECopy", QKeySequence("Ctrl+C")}, {"mnuEPaste", QKeySequence("Ctrl+V")},
              {"mnuEDelete", QKeySequence("Del")},  {"mnuESelectAll", QKeySequence("Ctrl+A")}};
  auto form = Start({Path("b.nc")});
  const QList<QAction*> editItems = form->findChild<QMenu*>("mnuEdit")->actions();
  for (const auto& k : keys) {
    QVERIFY2(editItems.contains(form->Action(k.item)), k.item);
    QCOMPARE(form->Action(k.item)->shortcut(), k.key);
  }
  const QString program = "G1 X3\r\nG1 X4\r\nG1 X5\r\nM30";
  TMDIChild* child = form->ActiveChild();
  QVERIFY(child);
  QCOMPARE(child->Editor()->text(), program);
  form->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(form.get()));
  form->resize(1500, 700);  // room for the whole main bar
  auto* list = form->findChild<QComboBox*>("ListFiletypes");
  QVERIFY(list);
  QTRY_VERIFY2(list->isVisible(), "the list is on the bar, not in its overflow");
  // The keyboard is on the combo box, yet the keys below must still act on the document.
  list->setFocus();
  QTRY_VERIFY(list->hasFocus());
  const int fileType = list->currentIndex();
  const auto press = [list](const QKeySequence& key) {
    QTest::keySequence(list, key);
    QCoreApplication::processEvents();
  };
  // A menu opened before with no selection must not keep Copy and Delete off.
  PartsOf(*form).commands->mnuEditClick();
  // Copy is off at this point because nothing is selected; Ctrl+C below must still copy after
  // Ctrl+A.
  QVERIFY(!form->Action("mnuECopy")->isEnabled());

  press(QKeySequence("Ctrl+A"));
  QCOMPARE(child->Editor()->selectedText(), program);
  // Cleared so the next check can pass only if Ctrl+C really copied.
  QApplication::clipboard()->clear();
  press(QKeySequence("Ctrl+C"));
  QCOMPARE(QApplication::clipboard()->text(), program);
  press(QKeySequence("Del"));
  QCOMPARE(child->Editor()->text(), QString());
  // Undo brings back all of the text that Del removed.
  press(QKeySequence("Ctrl+Z"));
  QCOMPARE(child->Editor()->text(), program);
  child->Editor()->setSelection(0, 0, 0, 5);  // "G1 X3"
  press(QKeySequence("Ctrl+X"));
  QCOMPARE(QApplication::clipboard()->text(), QString("G1 X3"));
  // Cutting the first five characters leaves the line break at the start of the text.
  QVERIFY(child->Editor()->text().startsWith("\r\nG1 X4"));
  // Index 3 is the line holding M30, and column 3 is just past its end, so the paste gives M30G1
  // X3.
  child->Editor()->setCursorPosition(3, 3);
  press(QKeySequence("Ctrl+V"));
  QCOMPARE(child->Editor()->text(3), QString("M30G1 X3"));
  // The keys went to the document, not to the list.
  QVERIFY(list->hasFocus());
  QCOMPARE(list->currentIndex(), fileType);

  // In the document's editor the keys stay the editor's own: Del takes one
  // character, and a short read-only document still selects and copies.
  child->Editor()->setText(program);
  child->Editor()->setFocus();
  QTRY_VERIFY(child->Editor()->hasFocus());
  child->Editor()->setCursorPosition(0, 0);
  // With the caret at the start and no selection, Del removes only the G.
  QTest::keySequence(child->Editor(), QKeySequence("Del"));
  QCOMPARE(child->Editor()->text(0), QString("1 X3\r\n"));
  const QString shortText = "G0\r\nG1";
  child->Editor()->setText(shortText);
  child->Editor()->setReadOnly(true);
  QTest::keySequence(child->Editor(), QKeySequence("Ctrl+A"));
  QCOMPARE(child->Editor()->selectedText(), shortText);
  QTest::keySequence(child->Editor(), QKeySequence("Ctrl+C"));
  QCOMPARE(QApplication::clipboard()->text(), shortText);
  // Made writable again so the document can be reset for the next part.
  child->Editor()->setReadOnly(false);

  // In the Find window's field the same keys edit the field.
  child->Editor()->setText(program);
  // The Find window belongs to the form's search part.
  auto* find = PartsOf(*form).search->FindReplaceWindow();
  QVERIFY(find);
  find->show();
  find->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(find));
  // The line edit of the find combo box is the field the keys are sent to.
  QLineEdit* field = testing::FindReplaceControls(find).ddmruFind->lineEdit();
  QVERIFY(field);
  field->setFocus();
  QTRY_VERIFY(field->hasFocus());
  field->clear();
  QTest::keyClicks(field, "X4");
  QTest::keySequence(field, QKeySequence("Ctrl+A"));
  QTest::keySequence(field, QKeySequence("Ctrl+C"));
  QCOMPARE(QApplication::clipboard()->text(), QString("X4"));
  QTest::keySequence(field, QKeySequence("Del"));
  QCOMPARE(field->text(), QString());
  QTest::keySequence(field, QKeySequence("Ctrl+V"));
  QCOMPARE(field->text(), QString("X4"));
  // Keys given to the field leave the document untouched.
  QCOMPARE(child->Editor()->text(), program);
  find->close();
  // Cleared so that closing the form does not ask to save.
  child->SetModified(false);
  form->close();
}

// File > Print and its bar button go off when no document is open and come
// back with one.
void MainWindowTest::printNeedsADocument() {
  auto form = Start({Path("a.nc")});
  QVERIFY(form->Action("mnuFPrint")->isEnabled());
  QVERIFY(form->Action("ButtonPrint")->isEnabled());
  form->MdiArea()->closeAllSubWindows();
  QTRY_VERIFY(form->Children().isEmpty());
  QVERIFY(!form->Action("mnuFPrint")->isEnabled());
  QVERIFY(!form->Action("ButtonPrint")->isEnabled());
  // The File menu's update must not turn Print back on while no document is open.
  emit form->findChild<QMenu*>("mnuFile")->aboutToShow();
  QVERIFY(!form->Action("mnuFPrint")->isEnabled());
  form->OpenFileInChild(Path("b.nc"), false);
  QVERIFY(form->Action("mnuFPrint")->isEnabled());
  QVERIFY(form->Action("ButtonPrint")->isEnabled());
  form->close();
}

void MainWindowTest::searchMenuShowsTheChangeWords() {
  auto form = Start({Path("a.nc")});
  PartsOf(*form).commands->mnuSearchClick();
  QCOMPARE(form->Action("mnuSFTool")->text(), QString("Tool Change (T)"));
  QCOMPARE(form->Action("mnuSFFeed")->text(), QString("Feedrate Change (F)"));
  QCOMPARE(form->Action("mnuSFSpeed")->text(), QString("Spindle Speed Change (S)"));
  // After these two settings the feed item names F1 and the speed item is off, as the next Search
  // update shows.
  form->DocumentSettings()->SetChangeNumber(1, 1, nullptr);
  form->DocumentSettings()->SetChangeLetter(2, 0, nullptr);
  PartsOf(*form).commands->mnuSearchClick();
  QCOMPARE(form->Action("mnuSFFeed")->text(), QString("Feedrate Change (F1)"));
  QVERIFY(form->Action("mnuSFFeed")->isEnabled());
  QVERIFY(!form->Action("mnuSFSpeed")->isEnabled());

  // A related-file window has no next-change search.
  form->ActiveChild()->SetRelated(true);
  PartsOf(*form).commands->mnuSearchClick();
  QVERIFY(!form->findChild<QMenu*>("mnuSFands")->isEnabled());
  form->ActiveChild()->SetRelated(false);
  form->close();
}

void MainWindowTest::actionAndAnalysisMenusFollowTheFileType() {
  auto form = Start({Path("a.nc")});
  TMDIChild* child = form->ActiveChild();
  const struct {
    int fileType;
    bool related;
    bool reseq;
  } cases[] = {
      {0, false, true}, {3, false, true}, {2, false, false}, {1, false, false}, {0, true, false}};
  // Only types 0 and 3 in a window that is not related enable the five global commands; types 1
  // and 2, or a related window, turn them off.
  for (const auto& c : cases) {
    child->Document().SetFileType(c.fileType);
    child->SetRelated(c.related);
    // Both updates run for every row, so each item's state is set by whichever menu holds it.
    PartsOf(*form).commands->mnuGlobalClick();
    PartsOf(*form).commands->mnuAnalysisClick();
    const QString row = QString("type %1 related %2").arg(c.fileType).arg(c.related);
    for (const char* name : {"mnuGReseq", "mnuGEOB", "mnuGBlanks", "mnuGFormat", "mnuGComments"})
      QVERIFY2(form->Action(name)->isEnabled() == c.reseq, qPrintable(row + " " + name));
  }
  child->SetRelated(false);
  // Compare is enabled once related is cleared, after the last row left type 0.
  QVERIFY(form->findChild<QMenu*>("mnuACompare")->isEnabled());
  form->close();
}

void MainWindowTest::adjustButtonsChooseThePage() {
  auto form = Start({Path("a.nc")});
  // Before any button is used, no page is requested.
  QCOMPARE(PartsOf(*form).calculators->NextAdjustPage(), 0);
  // Each button opens the Adjust dialog on its page; the dialog takes the
  // request, so the menu command afterwards opens on Transform.
  const struct {
    const char* command;
    const char* page;
  } cases[] = {{"buttonGlobalRotate", "tabRotate"},
               {"ButtonFandS", "tabFands"},
               {"buttonGlobalTranslate", "tabXform"},
               {"mnuGTransform", "tabXform"}};
  for (const auto& c : cases) {
    QString shown;
    // The check right after trigger relies on this zero timer running while the dialog is up,
    // during trigger's own call; it reads the shown page and closes the dialog.
    QTimer::singleShot(0, [&shown] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<TAdjust*>(w); d && d->isVisible()) {
          const testing::AdjustControls controls(d);
          shown = controls.pageControlAdjust->currentWidget()->objectName();
          controls.cmdClose->click();
        }
      }
    });
    form->Action(c.command)->trigger();
    QCOMPARE(shown, QString(c.page));
    // Back to 0 after each opening, because the dialog took the request.
    QCOMPARE(PartsOf(*form).calculators->NextAdjustPage(), 0);
  }
  form->close();
}

void MainWindowTest::windowListChecksTheActiveDocumentAndSwitches() {
  auto form = Start({Path("a.nc"), Path("b.nc")});
  QMenu* list = PartsOf(*form).menus->Menu("mnuWList");
  // Picks the second window through the list command, then rebuilds the entries so that window is
  // the checked one.
  PartsOf(*form).commands->mnuWListClick(form->Children()[1]);
  PartsOf(*form).commands->mnuWListGetData();
  QCOMPARE(list->actions().size(), 2);
  QCOMPARE(list->actions()[0]->text(), QString("a.nc"));
  QVERIFY(!list->actions()[0]->isChecked());
  QVERIFY(list->actions()[1]->isChecked());
  // Triggering an entry makes its document the active one.
  list->actions()[0]->trigger();
  QCOMPARE(form->ActiveChild()->Document().Path(), Path("a.nc"));
  PartsOf(*form).commands->mnuWListGetData();
  QVERIFY(list->actions()[0]->isChecked());

  // From the keyboard: Alt+W opens the Window menu, its letter W the list,
  // and Enter on an entry brings that program to the front.
  QMenu* windowMenu = PartsOf(*form).menus->Menu("mnuWindow");
  QVERIFY(QTest::qWaitForWindowActive(form.get()));
  // Sent to whatever widget has focus, as a real Alt+W would be.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_W, Qt::AltModifier);
  QTRY_VERIFY(windowMenu->isVisible());
  QTest::keyClick(windowMenu, Qt::Key_W);
  // The list becomes the active popup once W is pressed in the Window menu.
  QTRY_COMPARE(QApplication::activePopupWidget(), static_cast<QWidget*>(list));
  // Down then Return choose the entry after the first, b.nc.
  QTest::keyClick(list, Qt::Key_Down);
  QTest::keyClick(list, Qt::Key_Return);
  QTRY_COMPARE(form->ActiveChild()->Document().Path(), Path("b.nc"));
  // Every popup is closed after the choice.
  QVERIFY(!QApplication::activePopupWidget());
  form->close();
}

// Two programs called part.nc from two folders: the list, as the Window menu
// shows it, names each by its folder; a third program keeps its bare name.
void MainWindowTest::windowListTellsProgramsOfTheSameNameApart() {
  QVERIFY(QDir(work_.path()).mkpath("left") && QDir(work_.path()).mkpath("right"));
  const QString left = Path("left/part.nc"), right = Path("right/part.nc");
  WriteFile(left, "G0 X1\r\nM30");
  WriteFile(right, "G0 X2\r\nM30");
  auto form = Start({left, right, Path("a.nc")});
  QCOMPARE(form->Children().size(), 3);
  QMenu* list = PartsOf(*form).menus->Menu("mnuWList");
  list->popup(form->geometry().center());
  QTRY_VERIFY(list->isVisible());
  QStringList entries;
  for (QAction* entry : list->actions()) entries << entry->text();
  list->hide();
  QCOMPARE(entries, (QStringList{left, right, "a.nc"}));
  form->close();
}

void MainWindowTest::newFeaturesNoticeShowsOncePerRelease() {
  // A release older than 900, so the notice shows at start.
  Seed("Release", "850");
  // Closed without its box ticked, the notice comes again at the next start.
  auto seen = std::make_shared<bool>(false);
  OnNextModal<TNewFeatures>([](TNewFeatures* notice) { notice->Image2Click(); }, seen);
  auto form = Start({});
  QTRY_VERIFY(*seen);
  // Showing the notice stores release 900 and leaves a NewFeatures entry.
  QCOMPARE(Store().ReadDword(kKey, "Release").value_or(0), 900u);
  QVERIFY(Store().HasValue(kKey, "NewFeatures"));
  form->close();
  form.reset();

  *seen = false;
  // This time the box is ticked and the picture is clicked with the mouse.
  OnNextModal<TNewFeatures>(
      [](TNewFeatures* notice) {
        NamedChild<QCheckBox>(notice, "optNoShow")->setChecked(true);
        QTest::mouseClick(NamedChild<QLabel>(notice, "Image2"), Qt::LeftButton);
      },
      seen);
  auto again = Start({});
  QTRY_VERIFY(*seen);
  // Ticking the box removes the NewFeatures entry; the test polls until it is gone.
  QTRY_VERIFY(!Store().HasValue(kKey, "NewFeatures"));
  again->close();
  again.reset();

  // Ticked once, it stays away.
  auto third = Start({});
  // The stored release is already 900 and the entry is gone, so no notice is built.
  QVERIFY(third->findChildren<TNewFeatures*>().isEmpty());
  third->close();

  // View mode never shows it.
  Seed("Release", "100");
  WriteFile(Path("v.nc"), "G0\r\n");
  auto view = Start({"-v", Path("v.nc")});
  QVERIFY(recorder_.Shown().empty());
  // View mode also leaves the stored release at 100.
  QCOMPARE(Store().ReadDword(kKey, "Release").value_or(0), 100u);
  view->close();
}

void MainWindowTest::referenceCommandShowsOnlyWithItsFile() {
  // The user's file lives in the configuration folder, which is fresh for this test.
  const QString user = config_->path() + "/Corvelle Reference File.rtf";
  // The distributed copy beside the program seeds the user's file.
  auto seeded = Start({});
  QVERIFY(seeded->Action("mnuHelpReference")->isVisible());
  QFile dist(QCoreApplication::applicationDirPath() + "/Corvelle Dist Reference File.rtf");
  QVERIFY(dist.open(QIODevice::ReadOnly));
  QFile copy(user);
  QVERIFY(copy.open(QIODevice::ReadOnly));
  // The seeded copy matches the distributed file byte for byte.
  QCOMPARE(copy.readAll(), dist.readAll());
  copy.close();
  seeded->close();
  seeded.reset();

  // The user's own file is never replaced.
  WriteFile(user, "{\\rtf1 G0}");
  auto with = Start({});
  QVERIFY(with->Action("mnuHelpReference")->isVisible());
  // copy still names the user's path and was closed earlier, so it can be opened again.
  QVERIFY(copy.open(QIODevice::ReadOnly));
  QCOMPARE(copy.readAll(), QByteArray("{\\rtf1 G0}"));
  with->close();
  with.reset();

  // A copy that cannot be made (a folder in its place) hides the command.
  QVERIFY(QFile::remove(user));
  // A folder at the file's path means the copy cannot be written.
  QVERIFY(QDir().mkdir(user));
  auto without = Start({});
  QVERIFY(!without->Action("mnuHelpReference")->isVisible());
  without->close();
}

// QTEST_MAIN defines main; the test functions below are already declared in the class, so defining
// them after it still works.
QTEST_MAIN(MainWindowTest)

namespace {

// Expected picture sizes, in pixels, for small and large bar buttons.
constexpr int kSmallImages = 16;
constexpr int kLargeImages = 24;
// Bits of the ToolbarSw setting as these tests combine them.
constexpr unsigned kActionBarShown = 0x20;
constexpr unsigned kSmallImagesBit = 0x1;
constexpr unsigned kLargeImagesBit = 0x2;

// The buttons of a bar, hidden ones included; not the bar's own overflow button.
QList<QToolButton*> BarButtons(QToolBar* bar) {
  QList<QToolButton*> buttons;
  for (QToolButton* b : bar->findChildren<QToolButton*>()) {
    // qt_toolbar_ext_button is the object name Qt gives a QToolBar's overflow button.
    if (b->objectName() != "qt_toolbar_ext_button") buttons << b;
  }
  return buttons;
}

}  // namespace

void MainWindowTest::barButtonsShowPicturesInTheChosenSize() {
  const struct {
    unsigned toolbarSw;
    int size;
  } cases[] = {
      {kActionBarShown | kSmallImagesBit, kSmallImages},
      {kActionBarShown | kLargeImagesBit, kLargeImages},
      // Small wins when both are set.
      {kActionBarShown | kSmallImagesBit | kLargeImagesBit, kSmallImages},
      {kActionBarShown, kSmallImages},
  };
  // Each case seeds the setting and then starts a fresh window that reads it.
  for (const auto& c : cases) {
    Seed("ToolbarSw", std::to_string(c.toolbarSw));
    auto form = Start({Path("a.nc")});
    const QSize size(c.size, c.size);
    for (int n = 1; n <= 2; ++n) {
      const QList<QToolButton*> buttons = BarButtons(PartsOf(*form).bars->Bar(n));
      // A bar may hold more buttons than its item list, but never fewer.
      QVERIFY(buttons.size() >= PartsOf(*form).bars->BarItems(n).size());
      for (QToolButton* b : buttons) {
        const QString what =
            QString("bar %1, %2, ToolbarSw %3").arg(n).arg(b->objectName()).arg(c.toolbarSw);
        QVERIFY2(!b->icon().isNull(), qPrintable(what));
        // The picture draws at the bar's size: its file is there and readable.
        QVERIFY2(!b->icon().pixmap(size).isNull(), qPrintable(what));
        QVERIFY2(b->toolButtonStyle() == Qt::ToolButtonIconOnly, qPrintable(what));
        QCOMPARE(b->iconSize(), size);
      }
    }
    // The Send To buttons wait hidden, with their pictures ready.
    for (const char* name : {"ButtonSingleSendTo", "ButtonSendToMult"}) {
      QVERIFY2(!form->Action(name)->icon().pixmap(size).isNull(), name);
    }
    // The texts stay in the menus and as tool tips.
    QCOMPARE(form->Action("ButtonFindTchg")->toolTip(), QString("Go to next tool change"));
    QVERIFY(!form->Action("mnuSFTool")->text().isEmpty());
    form->close();
  }
}

void MainWindowTest::barKeepsItsWidthWhenTheChangeTextsFollowTheCaret() {
  // The tool change on the second line gives the next-tool-change command somewhere to move.
  WriteFile(Path("t.nc"), "G0 X1\r\nT12 M6\r\nS500 F100\r\nM30");
  Seed("ToolbarSw", std::to_string(kActionBarShown | kLargeImagesBit));
  auto form = Start({Path("t.nc")});
  QToolBar* bar = PartsOf(*form).bars->Bar(1);
  // The width is taken before the button's text changes.
  const int width = bar->sizeHint().width();
  const QString before = form->Action("ButtonFindTchg")->text();
  // Going to the next tool change moves the caret, and the Search update then rewrites the change
  // texts.
  form->Action("ButtonFindTchg")->trigger();
  PartsOf(*form).commands->mnuSearchClick();
  // The command's text did change with the state...
  QVERIFY(form->Action("ButtonFindTchg")->text() != before);
  // Processes events so any relayout caused by the new text has happened before the width is
  // compared.
  QCoreApplication::processEvents();
  // ...and the bar did not.
  QCOMPARE(bar->sizeHint().width(), width);
  form->close();
}

#include "main_window_test.moc"
