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
#include <functional>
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
bool X11RealInputAvailable(void* display);
void X11PressKey(void* display, unsigned long keysym, bool shift);
void X11Click(void* display, int x, int y);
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
// Six blocks, each line named by its N word.
constexpr char kMarkedProgram[] =
    "N10 G0 X0. Y0.\nN20 G1 X10. F100.\nN30 G1 Y10.\nN40 G1 X0.\nN50 G1 Y0.\nN60 M30\n";
// Read at once: its missing-decimals box comes as the window first shows.
constexpr char kSmallProgramWithoutDecimals[] = "G1 X10 Y0\nG1 X20 Y5\nG1 X10. Y0.\nM30\n";
// What the user types once the picture is up, and what is in the untitled
// document beside the program.
constexpr char kTyped[] = "KK";
constexpr char kUntitledText[] = "G0 X1.";
// How long the box stands after the progress went before the user answers.
constexpr int kBoxStandsMs = 700;
// How long a user takes to read a box, and between keys.
constexpr int kUserAnswersMs = 400;
// X key symbols (X11/keysym.h, kept out of the Qt sources).
constexpr unsigned long kKeyReturn = 0xff0d;
constexpr unsigned long kKeySpace = 0x0020;
constexpr unsigned long kKeyK = 0x004b;
// How the user answers a box.
enum class Answer { Enter, Space, Click };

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

// Watches for the first message box that shows and the window it stands
// over; once `ready` holds for it, answers it with `answer`, once.
class BoxAnswer {
 public:
  BoxAnswer(std::function<bool(QMessageBox*)> ready, std::function<void(QMessageBox*)> answer) {
    QObject::connect(&look_, &QTimer::timeout, [this, ready, answer] {
      Look();
      if (!box || answered || !ready(box)) return;
      look_.stop();
      answered = true;
      answer(box);
    });
    look_.start(10);
  }
  QPointer<QMessageBox> box;
  QPointer<QWidget> owner;
  bool answered = false;

 private:
  void Look() {
    if (box) return;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* shown = qobject_cast<QMessageBox*>(w); shown && shown->isVisible()) {
        box = shown;
        owner = shown->parentWidget() ? shown->parentWidget()->window() : nullptr;
        return;
      }
  }
  QTimer look_;
};

bool ProgressShows() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<QProgressDialog*>(w) && w->isVisible()) return true;
  return false;
}

}  // namespace
Q_DECLARE_METATYPE(Answer)

class BackplotKeyboardWindowTest : public QObject {
  Q_OBJECT
 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void bigProgramWithoutDecimalsLivesAndKeepsTheKeyboard();
  void smallProgramsBoxAtFirstShowLeavesTheKeyboardInTheBackplot_data();
  void smallProgramsBoxAtFirstShowLeavesTheKeyboardInTheBackplot();
  void bigProgramsProgressLeavesTheKeyboardInTheBackplot();
  void overplotGetAFileLeavesTheKeyboardInTheBackplot();
  void replayAfterAnEditMarksNoWrongLine_data();
  void replayAfterAnEditMarksNoWrongLine();
  void replayMarksLinesOnlyInTheProgramItPlots();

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
  BoxAnswer seen([](QMessageBox*) { return true; },
                 [](QMessageBox* box) {
                   // The progress goes and the first frame is drawn while
                   // the box stands.
                   const QPointer<QMessageBox> standing(box);
                   static_cast<void>(QTest::qWaitFor([] { return !ProgressShows(); }, kBigBuildMs));
                   QTest::qWait(kBoxStandsMs);
                   if (standing) QTest::keyClick(standing, Qt::Key_Return);
                 });
  TBPlot* plot = OpenBackplot();
  QVERIFY(plot);
  QTRY_VERIFY_WITH_TIMEOUT(seen.answered, kBigBuildMs);
  QVERIFY(plot->PathModel().Data().MissingDecimals);
  // The box stood over the backplot, the window that asked for it.
  QCOMPARE(seen.owner.data(), static_cast<QWidget*>(plot));
  QVERIFY(!plot->PathModel().Data().Path.empty());
  TypeAndCheckDocumentsUntouched(plot);
  QCOMPARE(big->IsModified(), false);
  QCOMPARE(documents_.front().child->IsModified(), untitledChanged);
}

void BackplotKeyboardWindowTest::smallProgramsBoxAtFirstShowLeavesTheKeyboardInTheBackplot_data() {
  QTest::addColumn<Answer>("answer");
  QTest::newRow("Enter") << Answer::Enter;
  QTest::newRow("Space") << Answer::Space;
  QTest::newRow("click") << Answer::Click;
}

void BackplotKeyboardWindowTest::smallProgramsBoxAtFirstShowLeavesTheKeyboardInTheBackplot() {
  if (!UnderWindowManager() || !testing::X11RealInputAvailable(XDisplay()))
    QSKIP("the keyboard is handed on by a window manager, to keys of the X server");
  QFETCH(Answer, answer);
  // Built at once: the box comes as the window first shows, with no
  // progress before it. The user answers it once the window manager gave
  // it the keyboard, and types into what has the keyboard then, all with
  // keys and clicks of the X server: where they land is the window
  // manager's choice, with the times it reads from them.
  TMDIChild* small = Open("small.nc", kSmallProgramWithoutDecimals);
  QVERIFY(small);
  BoxAnswer seen([](QMessageBox* box) { return ActiveInWindowManager(box); },
                 [answer](QMessageBox* box) {
                   const QPointer<QMessageBox> standing(box);
                   QTest::qWait(kUserAnswersMs);
                   if (!standing) return;
                   if (answer == Answer::Click) {
                     QAbstractButton* ok = standing->buttons().value(0);
                     if (!ok) return;
                     const QPoint at = ok->mapToGlobal(ok->rect().center());
                     testing::X11Click(XDisplay(), at.x(), at.y());
                   } else {
                     testing::X11PressKey(XDisplay(),
                                          answer == Answer::Enter ? kKeyReturn : kKeySpace, false);
                   }
                 });
  TBPlot* plot = OpenBackplot();
  QVERIFY(plot);
  QTRY_VERIFY_WITH_TIMEOUT(seen.answered, kWindowManagerMs);
  QTRY_VERIFY_WITH_TIMEOUT(!seen.box || !seen.box->isVisible(), kWindowManagerMs);
  QVERIFY(plot->PathModel().Data().MissingDecimals);
  QCOMPARE(seen.owner.data(), static_cast<QWidget*>(plot));
  // The user types a moment later, into whatever has the keyboard.
  QTest::qWait(kUserAnswersMs);
  for (int i = 0; i < 2; ++i) testing::X11PressKey(XDisplay(), kKeyK, true);
  QTest::qWait(kUserAnswersMs);
  // Nothing went into the program: the keys went to the backplot.
  QCOMPARE(QString::fromStdString(small->Document().Text()),
           QString::fromLatin1(kSmallProgramWithoutDecimals));
  QCOMPARE(small->IsModified(), false);
  QCOMPARE(QApplication::activeWindow(), static_cast<QWidget*>(plot));
  QVERIFY(ActiveInWindowManager(plot));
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

void BackplotKeyboardWindowTest::replayAfterAnEditMarksNoWrongLine_data() {
  QTest::addColumn<bool>("linesAdded");
  // Lines typed above the program: the path's line numbers name others.
  QTest::newRow("lines typed above") << true;
  // A feed changed inside its line: the replay would show the old value.
  QTest::newRow("a value changed in its line") << false;
}

void BackplotKeyboardWindowTest::replayAfterAnEditMarksNoWrongLine() {
  QFETCH(bool, linesAdded);
  constexpr int kLinesTyped = 3;
  TMDIChild* child = Open("marked.nc", kMarkedProgram);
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
  const int lines = child->Document().LineCount();
  if (linesAdded) {
    child->Editor()->setCursorPosition(0, 0);
    for (int i = 0; i < kLinesTyped; ++i) {
      QTest::keyClicks(child->Editor(), "G4");
      QTest::keyClick(child->Editor(), Qt::Key_Return);
    }
    QCOMPARE(child->Document().LineCount(), lines + kLinesTyped);
  } else {
    // F100. -> F999. on the second line: the same lines, the same length.
    const int feedAt = static_cast<int>(child->Document().LineBytes(1).find("F100."));
    QVERIFY(feedAt > 0);
    child->Editor()->setSelection(1, feedAt + 1, 1, feedAt + 4);
    QTest::keyClicks(child->Editor(), "999");
    QCOMPARE(child->Document().LineCount(), lines);
    QCOMPARE(std::string(child->Document().LineBytes(1)), std::string("N20 G1 X10. F999."));
  }
  forward->trigger();
  QTest::qWait(100);
  // No line is marked, and the window says why.
  QVERIFY(!child->ArrowVisible());
  QCOMPARE(info->text(), QString::fromLatin1(backplot::kProgramChangedText));
  // Refresh plots the program as it is: the lines are marked again.
  plot->findChild<QAction*>("butRefresh")->trigger();
  forward->trigger();
  QTRY_VERIFY(child->ArrowVisible());
  const std::string marked(child->Document().LineBytes(child->ArrowLine() - 1));
  QVERIFY2(marked.substr(0, 1) == "N", marked.c_str());
  QVERIFY(info->text() != QString::fromLatin1(backplot::kProgramChangedText));
}

void BackplotKeyboardWindowTest::replayMarksLinesOnlyInTheProgramItPlots() {
  TMDIChild* first = Open("first.nc", kMarkedProgram);
  QVERIFY(first);
  TBPlot* plot = OpenBackplot();
  QVERIFY(plot);
  QCOMPARE(plot->windowTitle(), first->Document().Path());
  auto* forward = plot->findChild<QAction*>("butNextBlock");
  QVERIFY(forward);
  forward->trigger();
  QTRY_VERIFY(first->ArrowVisible());
  // Another program comes in front; the replay goes on in the first.
  TMDIChild* second = Open("second.nc", kMarkedProgram);
  QVERIFY(second && second != first);
  QCOMPARE(form_->ActiveChild(), second);
  forward->trigger();
  QTest::qWait(100);
  QVERIFY(!second->ArrowVisible());
  QCOMPARE(second->Editor()->lines(), second->Document().LineCount());
  QVERIFY(first->ArrowVisible());
  QCOMPARE(std::string(first->Document().LineBytes(first->ArrowLine() - 1)).substr(0, 3),
           std::string("N20"));
  // Refresh plots the program in front, under its name, and the replay
  // marks its lines from then on, the first program's no more.
  plot->findChild<QAction*>("butRefresh")->trigger();
  QCOMPARE(plot->windowTitle(), second->Document().Path());
  forward->trigger();
  QTRY_VERIFY(second->ArrowVisible());
  QVERIFY(!first->ArrowVisible());
  QCOMPARE(std::string(second->Document().LineBytes(second->ArrowLine() - 1)).substr(0, 1),
           std::string("N"));
}

QTEST_MAIN(BackplotKeyboardWindowTest)
#include "backplot_keyboard_window_test.moc"
