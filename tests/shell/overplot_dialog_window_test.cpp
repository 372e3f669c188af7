// The file dialogs of the backplot's overplot and of Save As, as a user meets
// them: the overplot's file dialog stands above the backplot (which stays
// above the other windows) and starts in the program's folder, the keyboard
// is back in the backplot once it is gone, a file already open is plotted
// from its window instead of being read again, and Save As of an untitled
// document starts in the folder of the program worked on before it. The
// stacking order and the active window are read from the X server, under a
// window manager.
#include <Qsci/qsciscintilla.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "appcore/file_dialogs.h"
#include "backplot/ui/backplot_window.h"
#include "menu_action.h"
#include "on_next_modal.h"
#include "platform/message_service.h"
#include "scripted_file_dialogs.h"
#include "shell/command_line.h"
#include "shell/file_commands.h"
#include "shell/main_form.h"
#include "shell/mdi_child.h"
#include "shell_test_files.h"
#include "start_main_form.h"
#include "tests/support/recording_message_service.h"

using namespace corvelle;
using backplot::TBPlot;
using corvelle::testing::CloseWithoutQuestions;
using corvelle::testing::ReachAction;
using corvelle::testing::WriteFile;

namespace corvelle::testing {
int X11StackingIndex(void* display, unsigned long window);
}  // namespace corvelle::testing

namespace {

constexpr char kProgram[] = "N10 G0 X0 Y0\r\nN20 G1 X10 F100\r\nN30 M30\r\n";
// How long a window manager on a loaded machine may take to answer.
constexpr int kWindowManagerMs = 15000;

void* XDisplay() {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->display() : nullptr;
}

// Index of `window` in the X stacking order (higher is above), or -1.
int StackingIndex(const QWidget* window) {
  return XDisplay() ? testing::X11StackingIndex(XDisplay(), window->winId()) : -1;
}

}  // namespace

class OverplotDialogWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void overplotFileDialogStandsAboveTheBackplot();
  void overplotOfAnOpenFileUsesItsWindow();
  void saveAsOfAnUntitledDocumentStartsInTheProgramsFolder();

 private:
  TMDIChild* Open(const QString& name);
  TBPlot* OpenBackplot();

  platform::RecordingMessageService messages_;
  std::unique_ptr<platform::ScopedMessageService> scope_;
  testing::ScriptedFileDialogs dialogs_;
  QTemporaryDir config_;
  QTemporaryDir files_;
  std::unique_ptr<TMainForm> form_;
};

void OverplotDialogWindowTest::initTestCase() {
  QVERIFY(config_.isValid() && files_.isValid());
  qputenv("CORVELLE_CONFIG_DIR", config_.path().toLocal8Bit());
  testing::SeedCurrentRelease(config_.path());
  QVERIFY(QDir().mkpath(files_.filePath("programs")));
}

void OverplotDialogWindowTest::init() {
  messages_.Clear();
  scope_ = std::make_unique<platform::ScopedMessageService>(&messages_);
  dialogs_ = testing::ScriptedFileDialogs();
  SetFileDialogService(&dialogs_);
  form_ = testing::StartMainForm({});
  QVERIFY(QTest::qWaitForWindowActive(form_.get(), kWindowManagerMs));
}

void OverplotDialogWindowTest::cleanup() {
  if (TBPlot* plot = form_ ? form_->Tools().Get<TBPlot>(ToolWindow::Backplot) : nullptr)
    plot->close();
  CloseWithoutQuestions(form_);
  SetFileDialogService(nullptr);
  scope_.reset();
}

TMDIChild* OverplotDialogWindowTest::Open(const QString& name) {
  const QString path = files_.filePath("programs/" + name);
  WriteFile(path, kProgram);
  dialogs_.answers = {path};
  ReachAction(*form_, "mnuFOpen")->trigger();
  return form_->ActiveChild();
}

TBPlot* OverplotDialogWindowTest::OpenBackplot() {
  ReachAction(*form_, "mnuABPlot")->trigger();
  TBPlot* plot = form_->Tools().Get<TBPlot>(ToolWindow::Backplot);
  if (plot && !QTest::qWaitForWindowExposed(plot, kWindowManagerMs)) return nullptr;
  return plot;
}

void OverplotDialogWindowTest::overplotFileDialogStandsAboveTheBackplot() {
  TMDIChild* base = Open("base.nc");
  QVERIFY(base);
  TBPlot* plot = OpenBackplot();
  QVERIFY(plot);
  QVERIFY(QTest::qWaitForWindowActive(plot, kWindowManagerMs));
  // The program's own file dialog, as the user has it.
  SetFileDialogService(nullptr);
  int dialogIndex = -1, plotIndex = -1;
  QString folder;
  auto seen = std::make_shared<bool>(false);
  testing::OnNextModal<QFileDialog>(
      [&](QFileDialog* dialog) {
        static_cast<void>(QTest::qWaitForWindowExposed(dialog, kWindowManagerMs));
        // The window manager restacks the dialog once it maps it.
        static_cast<void>(QTest::qWaitFor(
            [&] { return StackingIndex(dialog) > StackingIndex(plot); }, kWindowManagerMs));
        dialogIndex = StackingIndex(dialog);
        plotIndex = StackingIndex(plot);
        folder = dialog->directory().absolutePath();
        dialog->reject();
      },
      seen);
  plot->findChild<QAction*>("butOverPlot")->trigger();
  QVERIFY(*seen);
  QVERIFY2(dialogIndex > plotIndex,
           qPrintable(QString("dialog at %1, backplot at %2").arg(dialogIndex).arg(plotIndex)));
  QCOMPARE(folder, files_.filePath("programs"));
  // Cancelled: no overplot, and the keyboard is back where it was asked for.
  QVERIFY(!plot->findChild<QAction*>("butOverPlot")->isChecked());
  QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), plot, kWindowManagerMs);
}

void OverplotDialogWindowTest::overplotOfAnOpenFileUsesItsWindow() {
  TMDIChild* base = Open("base.nc");
  TMDIChild* second = Open("second.nc");
  QVERIFY(base && second && base != second);
  form_->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(base->parentWidget()));
  TBPlot* plot = OpenBackplot();
  QVERIFY(plot);
  // The chooser's "Get a File" picks the file the second window holds.
  testing::OnNextModal<QDialog>([&](QDialog* chooser) {
    dialogs_.answers = {second->Document().Path()};
    auto* getFile = chooser->findChild<QAbstractButton*>("cmdFile");
    if (getFile) getFile->click();
  });
  plot->findChild<QAction*>("butOverPlot")->trigger();
  QCOMPARE(form_->Children().size(), qsizetype(2));
  QVERIFY(plot->View().OverplotOn);
  // The chooser's dialog started in the program's folder.
  QVERIFY(!dialogs_.asked.empty());
  QCOMPARE(dialogs_.asked.back().folder, files_.filePath("programs"));
}

void OverplotDialogWindowTest::saveAsOfAnUntitledDocumentStartsInTheProgramsFolder() {
  TMDIChild* program = Open("part7.nc");
  QVERIFY(program);
  // A new document after the program: its folder, but not its name (which
  // a filter of ".nc" would complete to the program itself).
  ReachAction(*form_, "mnuFNew")->trigger();
  TMDIChild* output = form_->ActiveChild();
  QVERIFY(output && output != program && output->IsUntitled());
  dialogs_.asked.clear();
  ReachAction(*form_, "mnuFSaveAs")->trigger();
  QCOMPARE(dialogs_.asked.size(), size_t(1));
  QCOMPARE(dialogs_.asked[0].folder, files_.filePath("programs"));
  QCOMPARE(dialogs_.asked[0].fileName, QString());
}

QTEST_MAIN(OverplotDialogWindowTest)
#include "overplot_dialog_window_test.moc"
