// The backplot window as a user opens it from the main window, under a window
// manager: a big program with a number written without a decimal point
// brings up the missing-decimals box over the picture's progress, and the
// program lives on with its documents once the box is answered; the window
// the user opened keeps the keyboard after that box, after a big program's
// build progress and after the overplot chooser's Get a File, so that typed
// letters never land in the program. The active window is read from the
// window manager.
#include <Qsci/qsciscintilla.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <string>

#include "appcore/file_dialogs.h"
#include "backplot/ui/backplot_window.h"
#include "menu_action.h"
#include "on_next_modal.h"
#include "platform/message_service.h"
#include "scripted_file_dialogs.h"
#include "shell/main_form.h"
#include "shell/mdi_child.h"
#include "shell_test_files.h"
#include "start_main_form.h"

using namespace corvelle;
using backplot::TBPlot;
using corvelle::testing::CloseWithoutQuestions;
using corvelle::testing::ReachAction;
using corvelle::testing::WriteFile;

namespace corvelle::testing {
unsigned long X11ActiveWindow(void* display);
}  // namespace corvelle::testing

namespace {

// How long a window manager on a loaded machine may take to answer.
constexpr int kWindowManagerMs = 15000;
// A big program's build in a test build on a loaded machine.
constexpr int kBigBuildMs = 60000;
// Programs this large show the build's progress at once and keep it up until
// the picture is drawn.
constexpr std::size_t kBigProgramBytes = std::size_t{8} << 20;
constexpr char kFirstLine[] = "G0 X0 Y0 Z5\n";  // X0: no decimal point
constexpr char kBlock[] = "G1 X0.500 Y0.250\n";
constexpr char kSmallProgram[] = "N10 G0 X0. Y0.\nN20 G1 X10. F100.\nN30 M30\n";
// What the user types once the picture is up, and what is in the untitled
// document beside the program.
constexpr char kTyped[] = "KK";
constexpr char kUntitledText[] = "G0 X1.";
// How long the box stands after the progress went before the user answers.
constexpr int kBoxStandsMs = 700;

std::string BigProgram() {
  std::string text = kFirstLine;
  text.reserve(kBigProgramBytes + sizeof kBlock);
  while (text.size() < kBigProgramBytes) text += kBlock;
  return text;
}

void* XDisplay() {
  auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->display() : nullptr;
}

// The window the window manager made active is `window`.
bool ActiveInWindowManager(const QWidget* window) {
  return XDisplay() && testing::X11ActiveWindow(XDisplay()) == window->winId();
}

// A window manager says which window it made active (bare Xvfb says none).
bool UnderWindowManager() { return XDisplay() && testing::X11ActiveWindow(XDisplay()) != 0; }

bool ProgressShows() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<QProgressDialog*>(w) && w->isVisible()) return true;
  return false;
}

}  // namespace

class BackplotKeyboardWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void bigProgramWithoutDecimalsLivesAndKeepsTheKeyboard();
  void bigProgramsProgressLeavesTheKeyboardInTheBackplot();
  void overplotGetAFileLeavesTheKeyboardInTheBackplot();
  void replayAfterAnEditMarksNoWrongLine();

 private:
  TMDIChild* Open(const QString& name, const std::string& text);
  TMDIChild* NewUntitled();
  TBPlot* OpenBackplot();
  // Types into whatever has the keyboard; the documents stay as they were.
  void TypeAndCheckDocumentsUntouched(TBPlot* plot);
  void CheckKeyboardStaysIn(TBPlot* plot);

  testing::ScriptedFileDialogs dialogs_;
  QTemporaryDir config_;
  QTemporaryDir files_;
  std::unique_ptr<TMainForm> form_;
  struct Kept {
    QPointer<TMDIChild> child;
    std::string text;
  };
  std::vector<Kept> documents_;
};

void BackplotKeyboardWindowTest::initTestCase() {
  QVERIFY(config_.isValid() && files_.isValid());
  qputenv("CORVELLE_CONFIG_DIR", config_.path().toLocal8Bit());
  testing::SeedCurrentRelease(config_.path());
}

void BackplotKeyboardWindowTest::init() {
  documents_.clear();
  dialogs_ = testing::ScriptedFileDialogs();
  SetFileDialogService(&dialogs_);
  form_ = testing::StartMainForm({});
  QVERIFY(QTest::qWaitForWindowActive(form_.get(), kWindowManagerMs));
}

void BackplotKeyboardWindowTest::cleanup() {
  if (TBPlot* plot = form_ ? form_->Tools().Get<TBPlot>(ToolWindow::Backplot) : nullptr)
    plot->close();
  CloseWithoutQuestions(form_);
  SetFileDialogService(nullptr);
}

TMDIChild* BackplotKeyboardWindowTest::Open(const QString& name, const std::string& text) {
  const QString path = files_.filePath(name);
  WriteFile(path, QByteArray::fromStdString(text));
  dialogs_.answers = {path};
  ReachAction(*form_, "mnuFOpen")->trigger();
  TMDIChild* child = form_->ActiveChild();
  if (child) documents_.push_back({child, child->Document().Text()});
  return child;
}

TMDIChild* BackplotKeyboardWindowTest::NewUntitled() {
  ReachAction(*form_, "mnuFNew")->trigger();
  TMDIChild* child = form_->ActiveChild();
  if (!child) return nullptr;
  QTest::keyClicks(child->Editor(), kUntitledText);
  documents_.push_back({child, child->Document().Text()});
  return child;
}

TBPlot* BackplotKeyboardWindowTest::OpenBackplot() {
  ReachAction(*form_, "mnuABPlot")->trigger();
  TBPlot* plot = form_->Tools().Get<TBPlot>(ToolWindow::Backplot);
  if (plot && !QTest::qWaitForWindowExposed(plot, kWindowManagerMs)) return nullptr;
  return plot;
}

void BackplotKeyboardWindowTest::TypeAndCheckDocumentsUntouched(TBPlot* plot) {
  QTRY_VERIFY_WITH_TIMEOUT(!ProgressShows(), kBigBuildMs);
  // Without a window manager nobody hands the keyboard on: the documents
  // alone are checked.
  if (UnderWindowManager()) CheckKeyboardStaysIn(plot);
  for (const Kept& kept : documents_) {
    QVERIFY(kept.child);
    const std::string now = kept.child->Document().Text();
    QCOMPARE(now.size(), kept.text.size());
    QVERIFY2(now == kept.text, now.substr(0, 40).c_str());
  }
}

void BackplotKeyboardWindowTest::CheckKeyboardStaysIn(TBPlot* plot) {
  QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeWindow() == plot && ActiveInWindowManager(plot),
                           kWindowManagerMs);
  // The keyboard stays (the window manager may hand it on late).
  QTest::qWait(kBoxStandsMs);
  QCOMPARE(QApplication::activeWindow(), plot);
  QVERIFY(ActiveInWindowManager(plot));
  QWidget* keys = QApplication::focusWidget() ? QApplication::focusWidget() : plot;
  QTest::keyClicks(keys, kTyped);
}

void BackplotKeyboardWindowTest::bigProgramWithoutDecimalsLivesAndKeepsTheKeyboard() {
  QVERIFY(NewUntitled());
  TMDIChild* big = Open("big.nc", BigProgram());
  QVERIFY(big);
  const bool untitledChanged = documents_.front().child->IsModified();
  // The box stands over the picture's progress; the user answers it a
  // moment after the progress went and the picture came.
  QPointer<QMessageBox> seenBox;
  QPointer<QWidget> boxOwner;
  bool answered = false;
  auto* watch = new QTimer(this);
  connect(watch, &QTimer::timeout, this, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible() && !seenBox) {
        seenBox = box;
        boxOwner = box->parentWidget() ? box->parentWidget()->window() : nullptr;
      }
    if (!seenBox || answered) return;
    watch->stop();
    // The progress goes and the first frame is drawn while the box stands.
    static_cast<void>(QTest::qWaitFor([] { return !ProgressShows(); }, kBigBuildMs));
    QTest::qWait(kBoxStandsMs);
    if (!seenBox) return;
    answered = true;
    QTest::keyClick(seenBox, Qt::Key_Return);
  });
  watch->start(20);
  TBPlot* plot = OpenBackplot();
  QVERIFY(plot);
  QTRY_VERIFY_WITH_TIMEOUT(answered, kBigBuildMs);
  delete watch;
  QVERIFY(plot->PathModel().Data().MissingDecimals);
  // The box stood over the backplot, the window that asked for it.
  QCOMPARE(boxOwner.data(), static_cast<QWidget*>(plot));
  QVERIFY(!plot->PathModel().Data().Path.empty());
  TypeAndCheckDocumentsUntouched(plot);
  QCOMPARE(big->IsModified(), false);
  QCOMPARE(documents_.front().child->IsModified(), untitledChanged);
}

void BackplotKeyboardWindowTest::bigProgramsProgressLeavesTheKeyboardInTheBackplot() {
  if (!UnderWindowManager()) QSKIP("the keyboard is handed on by a window manager");
  // Decimal points everywhere: no box, only the build's progress.
  std::string text = "G0 X0. Y0. Z5.\n";
  while (text.size() < kBigProgramBytes) text += kBlock;
  TMDIChild* big = Open("big2.nc", text);
  QVERIFY(big);
  TBPlot* plot = OpenBackplot();
  QVERIFY(plot);
  QVERIFY(!plot->PathModel().Data().MissingDecimals);
  TypeAndCheckDocumentsUntouched(plot);
  QCOMPARE(big->IsModified(), false);
}

void BackplotKeyboardWindowTest::overplotGetAFileLeavesTheKeyboardInTheBackplot() {
  if (!UnderWindowManager()) QSKIP("the keyboard is handed on by a window manager");
  QVERIFY(Open("base.nc", kSmallProgram));
  QVERIFY(NewUntitled());
  form_->MdiArea()->setActiveSubWindow(
      qobject_cast<QMdiSubWindow*>(documents_.front().child->parentWidget()));
  const QString other = files_.filePath("other.nc");
  WriteFile(other, kSmallProgram);
  TBPlot* plot = OpenBackplot();
  QVERIFY(plot);
  QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeWindow() == plot, kWindowManagerMs);
  // The chooser's "Get a File" opens a file that no window holds.
  auto seen = std::make_shared<bool>(false);
  testing::OnNextModal<QDialog>(
      [&](QDialog* chooser) {
        dialogs_.answers = {other};
        if (auto* getFile = chooser->findChild<QAbstractButton*>("cmdFile")) getFile->click();
      },
      seen);
  plot->findChild<QAction*>("butOverPlot")->trigger();
  QVERIFY(*seen);
  QVERIFY(plot->View().OverplotOn);
  QCOMPARE(form_->Children().size(), qsizetype(3));
  TypeAndCheckDocumentsUntouched(plot);
}

void BackplotKeyboardWindowTest::replayAfterAnEditMarksNoWrongLine() {
  constexpr char kProgram[] =
      "N10 G0 X0. Y0.\nN20 G1 X10. F100.\nN30 G1 Y10.\nN40 G1 X0.\nN50 G1 Y0.\nN60 M30\n";
  constexpr int kLinesTyped = 3;
  TMDIChild* child = Open("marked.nc", kProgram);
  QVERIFY(child);
  TBPlot* plot = OpenBackplot();
  QVERIFY(plot);
  auto* forward = plot->findChild<QAction*>("butNextBlock");
  auto* info = plot->findChild<QLabel*>("staticInfo");
  QVERIFY(forward && info);
  // Before an edit the replay marks the block it stands on.
  forward->trigger();
  QTRY_VERIFY(child->ArrowVisible());
  const int before = child->ArrowLine();
  QVERIFY2(child->Document().LineBytes(before - 1).substr(0, 3) == "N10",
           std::string(child->Document().LineBytes(before - 1)).c_str());
  // Three lines typed above the program, then Forward.
  const int lines = child->Document().LineCount();
  child->Editor()->setCursorPosition(0, 0);
  for (int i = 0; i < kLinesTyped; ++i) {
    QTest::keyClicks(child->Editor(), "G4");
    QTest::keyClick(child->Editor(), Qt::Key_Return);
  }
  QCOMPARE(child->Document().LineCount(), lines + kLinesTyped);
  forward->trigger();
  QTest::qWait(100);
  // No line marked that is not the block's, and the window says why.
  if (child->ArrowVisible()) {
    const std::string marked(child->Document().LineBytes(child->ArrowLine() - 1));
    QVERIFY2(marked.substr(0, 3) == "N20", marked.c_str());
  } else {
    QCOMPARE(info->text(), QString::fromLatin1(backplot::kProgramChangedText));
  }
  // Refresh plots the program as it is: the lines are marked again.
  plot->findChild<QAction*>("butRefresh")->trigger();
  forward->trigger();
  QTRY_VERIFY(child->ArrowVisible());
  const std::string marked(child->Document().LineBytes(child->ArrowLine() - 1));
  QVERIFY2(marked.substr(0, 1) == "N", marked.c_str());
}

QTEST_MAIN(BackplotKeyboardWindowTest)
#include "backplot_keyboard_window_test.moc"
