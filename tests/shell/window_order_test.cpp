// Which window has the keyboard and which lies on top, read from the X
// server: a window opened by a key or a menu takes the typed text and closes
// on Escape; a box or dialog opened while tool windows stay on top stands
// above them, so that its buttons can be clicked; the help window opens on
// the screen. Real keys go to the window that has the keyboard
// (QApplication::focusWidget), as the user's keyboard does.
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>
#include <set>

#include "calculators/transform_ui/transform_dialog.h"
#include "editing/compare_ui/compare_window.h"
#include "editing/dialogs/blanks_dialog.h"
#include "editing/dialogs/frmComments.h"
#include "editing/dialogs/frmReseq.h"
#include "editing/dialogs/word_format_dialog.h"
#include "editing/find_ui/abs_inc_dialog.h"
#include "editing/find_ui/frmFindRep.h"
#include "menu_action.h"
#include "shell/help/help_window.h"
#include "shell/main_form.h"
#include "shell/main_form_host.h"
#include "shell/main_form_parts.h"
#include "shell/mdi_child.h"
#include "shell_test_files.h"
#include "start_main_form.h"
#include "tests/calculators/transform_ui/adjust_controls.h"
#include "tests/editing/find_ui/find_ui_controls.h"
#include "tests/editing/ui/editing_dialog_controls.h"
#include "window_test_support.h"

using namespace corvelle;
using corvelle::testing::PartsOf;
using testing::ReachAction;
using testing::WriteFile;

using testing::BoxCloser;
using testing::KeyboardWidget;
using testing::KeyboardWindow;
using testing::kWindowManagerMs;
using testing::StackingIndex;
using testing::TypeKey;
using testing::XDisplay;

namespace {

constexpr char kProgram[] = "N10 G0 X1\r\nN20 G1 Y2 F100\r\nN30 M30";

// A click at the middle of `widget` lands in its window: no other window
// lies over that point.
bool ClickReaches(const QWidget* widget) {
  const QPoint at = widget->mapToGlobal(widget->rect().center());
  return XDisplay() && testing::X11TopmostAt(XDisplay(), at.x(), at.y(), widget->window()->winId());
}

QRect FrameOnScreen(QWidget* window) {
  int rect[4] = {};
  if (!XDisplay() || !testing::X11FrameRect(XDisplay(), window->winId(), rect)) return {};
  return QRect(rect[0], rect[1], rect[2], rect[3]);
}

void TypeText(const char* text) {
  QWidget* focus = QApplication::focusWidget();
  QVERIFY2(focus, "no window has the keyboard");
  QTest::keyClicks(focus, text);
}

// Runs `command`, which opens a modal window of type T and returns once it
// has closed, and `look` on that window from inside its loop, once it is on
// the screen; `look` must close it. False when no such window came.
template <typename T>
bool WithModal(const std::function<void()>& command, const std::function<void(T*)>& look) {
  bool seen = false;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    auto* modal = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!modal || !QTest::qWaitForWindowExposed(modal)) return;
    timer.stop();
    seen = true;
    look(modal);
  });
  timer.start(10);
  command();
  timer.stop();
  return seen;
}

// The program's top-level windows shown now, the main window left out.
std::set<QWidget*> ShownWindows(const QWidget* main) {
  std::set<QWidget*> shown;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != main && w->isVisible()) shown.insert(w);
  return shown;
}

}  // namespace

class WindowOrderTest : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void ctrlFPutsTheTypedTextIntoFindAndEscapeClosesIt();
  void windowsOpenedFromTheMenusTakeTheKeyboard_data();
  void windowsOpenedFromTheMenusTakeTheKeyboard();
  void adjustOverResequenceStandsAboveItAndAnswers();
  void resequenceQuestionStandsAboveItsWindowAndAnswers();
  void exitQuestionStandsAboveEveryToolWindow();
  void helpWindowOpensOnTheScreen();
  void keyboardGoesBackToTheWindowThatAskedAfterABox_data();
  void keyboardGoesBackToTheWindowThatAskedAfterABox();
  void commandsOfTheMenusAreOneCtrlZEach_data();
  void commandsOfTheMenusAreOneCtrlZEach();

 private:
  // The program on a.nc, its document with the keyboard.
  void Start();
  // Opens `name` holding `text`, its document with the keyboard.
  void StartWith(const char* name, const QByteArray& text);
  QString Path(const char* name) const { return work_->path() + "/" + name; }
  std::string DocumentText() const { return form_->ActiveChild()->GetEditorText(); }

  std::unique_ptr<QTemporaryDir> config_, work_;
  std::unique_ptr<TMainForm> form_;
};

void WindowOrderTest::init() {
  config_ = std::make_unique<QTemporaryDir>();
  work_ = std::make_unique<QTemporaryDir>();
  qputenv("CORVELLE_CONFIG_DIR", config_->path().toLocal8Bit());
  testing::SeedCurrentRelease(config_->path());
  WriteFile(Path("a.nc"), kProgram);
}

void WindowOrderTest::cleanup() {
  if (form_) {
    for (TMDIChild* child : form_->Children()) child->SetModified(false);
    form_->close();
    form_.reset();
  }
}

void WindowOrderTest::Start() { StartWith("a.nc", kProgram); }

void WindowOrderTest::StartWith(const char* name, const QByteArray& text) {
  WriteFile(Path(name), text);
  form_ = testing::StartMainForm({Path(name)});
  QVERIFY(form_->ActiveChild());
  form_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(form_.get(), kWindowManagerMs));
  form_->ActiveChild()->Editor()->setFocus();
  QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form_->ActiveChild()->Editor()));
}

void WindowOrderTest::ctrlFPutsTheTypedTextIntoFindAndEscapeClosesIt() {
  Start();
  TfindReplace* find = PartsOf(*form_).search->FindReplaceWindow();
  QVERIFY(find);
  const testing::FindReplaceControls findUi(find);
  for (const char* word : {"F39", "ZZ"}) {  // the second time the window is reused
    TypeKey(Qt::Key_F, Qt::ControlModifier);
    QTRY_VERIFY(find->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(KeyboardWindow(), static_cast<QWidget*>(find), kWindowManagerMs);
    TypeText(word);
    QCOMPARE(findUi.ddmruFind->currentText(), QString(word));
    QCOMPARE(DocumentText(), std::string(kProgram));
    TypeKey(Qt::Key_Escape);
    QTRY_VERIFY(!find->isVisible());
    QCOMPARE(DocumentText(), std::string(kProgram));
    // The keyboard is back in the document.
    QTRY_COMPARE(QApplication::focusWidget(),
                 static_cast<QWidget*>(form_->ActiveChild()->Editor()));
  }
}

void WindowOrderTest::windowsOpenedFromTheMenusTakeTheKeyboard_data() {
  QTest::addColumn<QString>("command");
  for (const char* command : {"mnuGReseq", "mnuGComments", "mnuEAscii", "mnuEShowHex", "mnuCBasic",
                              "mnuCProg", "mnuCTrig", "mnuHelpReference", "mnuHHelp"})
    QTest::newRow(command) << QString(command);
}

void WindowOrderTest::windowsOpenedFromTheMenusTakeTheKeyboard() {
  QFETCH(QString, command);
  Start();
  const std::set<QWidget*> before = ShownWindows(form_.get());
  ReachAction(*form_, command.toLatin1().constData())->trigger();
  QWidget* opened = nullptr;
  QTRY_VERIFY([&] {
    for (QWidget* w : ShownWindows(form_.get()))
      if (!before.count(w)) opened = w;
    return opened != nullptr;
  }());
  QTRY_COMPARE_WITH_TIMEOUT(KeyboardWindow(), opened, kWindowManagerMs);
  // A calculator takes the first number typed into its first field.
  if (command == "mnuCProg" || command == "mnuCTrig") {
    auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY2(field, qPrintable(QApplication::focusWidget()->metaObject()->className()));
    TypeText("12");
    QVERIFY2(field->text().contains("12"), qPrintable(field->text()));
  }
  QPointer<QWidget> guard(opened);
  TypeKey(Qt::Key_Escape);
  QTRY_VERIFY(guard.isNull() || !guard->isVisible());
  QCOMPARE(DocumentText(), std::string(kProgram));
}

void WindowOrderTest::adjustOverResequenceStandsAboveItAndAnswers() {
  Start();
  ReachAction(*form_, "mnuGReseq")->trigger();
  auto* reseq = form_->ActiveChild()->findChild<TReseq*>();
  QVERIFY(reseq);
  const testing::ReseqControls reseqUi(reseq);
  QVERIFY(QTest::qWaitForWindowExposed(reseq));
  bool above = false, reached = false, keyboard = false;
  QString why;
  const bool seen = WithModal<TAdjust>(
      [this] { ReachAction(*form_, "mnuGTransform")->trigger(); },
      [&](TAdjust* adjust) {
        above = QTest::qWaitFor([&] { return StackingIndex(adjust) > StackingIndex(reseq); },
                                kWindowManagerMs);
        const testing::AdjustControls controls(adjust);
        reached = ClickReaches(controls.cmdClose) && ClickReaches(controls.cmdOK);
        keyboard = QTest::qWaitFor([&] { return KeyboardWindow() == adjust; }, kWindowManagerMs);
        why = QString("Adjust %1, Resequence %2")
                  .arg(StackingIndex(adjust))
                  .arg(StackingIndex(reseq));
        QTest::mouseClick(controls.cmdClose, Qt::LeftButton);
      });
  QVERIFY(seen);
  QVERIFY2(above, qPrintable(why));
  QVERIFY2(reached, "a click on Adjust's buttons lands in another window");
  QVERIFY(keyboard);
  // Resequence answers again once Adjust has closed.
  QVERIFY(ClickReaches(reseqUi.cmdClose));
  QPointer<TReseq> guard(reseq);
  QTest::mouseClick(reseqUi.cmdClose, Qt::LeftButton);
  QTRY_VERIFY(guard.isNull() || !guard->isVisible());
}

// The question Resequence asks about a program that jumps to a computed
// number is the Resequence window's: it stands above that window (which
// stays on top of the others), its buttons take clicks, No is the button
// Enter presses, and No leaves the program as it was.
void WindowOrderTest::resequenceQuestionStandsAboveItsWindowAndAnswers() {
  const QByteArray program = "#1=20\r\nN20 G1 X1\r\nGOTO #1\r\nM30";
  StartWith("jump.nc", program);
  ReachAction(*form_, "mnuGReseq")->trigger();
  auto* reseq = form_->ActiveChild()->findChild<TReseq*>();
  QVERIFY(reseq);
  const testing::ReseqControls reseqUi(reseq);
  QVERIFY(QTest::qWaitForWindowExposed(reseq));
  bool above = false, reached = false, noByDefault = false;
  QString why;
  const bool asked = WithModal<QMessageBox>(
      [&] { QTest::mouseClick(reseqUi.cmdReseq, Qt::LeftButton); },
      [&](QMessageBox* box) {
        above = QTest::qWaitFor([&] { return StackingIndex(box) > StackingIndex(reseq); },
                                kWindowManagerMs);
        why =
            QString("question %1, Resequence %2").arg(StackingIndex(box)).arg(StackingIndex(reseq));
        QAbstractButton* no = box->button(QMessageBox::No);
        reached = no && ClickReaches(no) && ClickReaches(box->button(QMessageBox::Yes));
        noByDefault = box->defaultButton() == no;
        if (no) QTest::mouseClick(no, Qt::LeftButton);
      });
  QVERIFY(asked);
  QVERIFY2(above, qPrintable(why));
  QVERIFY2(reached, "a click on the question's buttons lands in another window");
  QVERIFY(noByDefault);
  QCOMPARE(DocumentText(), program.toStdString());
  QPointer<TReseq> guard(reseq);
  QTest::mouseClick(reseqUi.cmdClose, Qt::LeftButton);
  QTRY_VERIFY(guard.isNull() || !guard->isVisible());
}

void WindowOrderTest::exitQuestionStandsAboveEveryToolWindow() {
  Start();
  form_->ActiveChild()->Editor()->append("\r\nM2");  // a change to ask about
  for (const char* command : {"mnuGReseq", "mnuGComments", "mnuSFind", "mnuEAscii", "mnuCBasic"})
    ReachAction(*form_, command)->trigger();
  QList<QWidget*> tools;
  for (QWidget* w : ShownWindows(form_.get())) tools << w;
  QCOMPARE(tools.size(), 5);
  for (QWidget* tool : tools) QVERIFY(QTest::qWaitForWindowExposed(tool));
  // The user goes back to the main window (as from the task bar) for File >
  // Exit: the question is the main window's. Without a window manager the
  // program's own request does it.
  if (XDisplay()) testing::X11ActivateAsTheUser(XDisplay(), form_->winId());
  form_->activateWindow();
  QTRY_VERIFY_WITH_TIMEOUT(form_->isActiveWindow(), kWindowManagerMs);

  bool reached = false;
  QStringList beneath;
  const bool asked = WithModal<QMessageBox>(
      [this] { ReachAction(*form_, "mnuFExit")->trigger(); },
      [&](QMessageBox* box) {
        const auto under = [&] {
          QStringList titles;
          for (QWidget* tool : tools)
            if (StackingIndex(box) < StackingIndex(tool)) titles << tool->windowTitle();
          return titles;
        };
        static_cast<void>(QTest::qWaitFor([&] { return under().isEmpty(); }, kWindowManagerMs));
        beneath = under();
        QAbstractButton* cancel = box->button(QMessageBox::Cancel);
        reached = cancel && ClickReaches(cancel) && ClickReaches(box->button(QMessageBox::Yes));
        if (cancel) QTest::mouseClick(cancel, Qt::LeftButton);
      });
  QVERIFY(asked);
  QVERIFY2(beneath.isEmpty(), qPrintable("the question lies under " + beneath.join(", ")));
  QVERIFY2(reached, "a click on the question's buttons lands in another window");
  // Cancel kept the program and its document.
  QVERIFY(form_->isVisible());
  QCOMPARE(form_->Children().size(), qsizetype(1));
}

void WindowOrderTest::helpWindowOpensOnTheScreen() {
  Start();
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  // The main window small, in the bottom-right corner of the screen. A
  // window manager that is still restoring the window from its maximized
  // state may put it back where it was: asked again until it is there.
  form_->showNormal();
  const auto inTheCorner = [&] {
    form_->setGeometry(area.right() - 420, area.bottom() - 340, 400, 300);
    return FrameOnScreen(form_.get()).right() > area.center().x();
  };
  QTRY_VERIFY2_WITH_TIMEOUT(inTheCorner(),
                            qPrintable(QString("%1,%2 %3x%4 max %5")
                                           .arg(FrameOnScreen(form_.get()).x())
                                           .arg(FrameOnScreen(form_.get()).y())
                                           .arg(FrameOnScreen(form_.get()).width())
                                           .arg(FrameOnScreen(form_.get()).height())
                                           .arg(form_->isMaximized())),
                            kWindowManagerMs);
  TypeKey(Qt::Key_F1);
  THelpWindow* help = nullptr;
  QTRY_VERIFY((help = form_->findChild<THelpWindow*>()) && help->isVisible());
  QVERIFY(QTest::qWaitForWindowExposed(help));
  QRect frame;
  QTRY_VERIFY((frame = FrameOnScreen(help)).isValid() && area.contains(frame));
  help->close();
}

void WindowOrderTest::keyboardGoesBackToTheWindowThatAskedAfterABox_data() {
  QTest::addColumn<QString>("box");
  QTest::newRow("Find's Not Found") << "notFound";
  QTest::newRow("Replace All's question, answered No") << "replaceAllNo";
  QTest::newRow("Compare's file dialog") << "compareFile";
}

// After each box closes, a word typed lands in the window that asked for it
// (where that window had the keyboard), never in the program.
void WindowOrderTest::keyboardGoesBackToTheWindowThatAskedAfterABox() {
  QFETCH(QString, box);
  WriteFile(Path("b.nc"), "N10 G0 X2\r\nN20 M30");
  Start();
  TfindReplace* find = PartsOf(*form_).search->FindReplaceWindow();
  QVERIFY(find);
  const testing::FindReplaceControls findUi(find);
  // Answers the box with `key` once it has the keyboard.
  const auto answer = [&](Qt::Key key) {
    return [key](QWidget* modal) {
      QVERIFY(QTest::qWaitFor([&] { return KeyboardWindow() == modal; }, kWindowManagerMs));
      TypeKey(key);
    };
  };
  QWidget* asker = nullptr;
  QWidget* field = nullptr;
  std::string replaced = kProgram;  // the program once the box's command ran
  if (box == "notFound" || box == "replaceAllNo") {
    TypeKey(Qt::Key_F, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(KeyboardWindow(), static_cast<QWidget*>(find), kWindowManagerMs);
    asker = find;
    field = QApplication::focusWidget();
    if (box == "notFound") {
      TypeText("X99");
      QVERIFY(WithModal<QMessageBox>([] { TypeKey(Qt::Key_Return); }, answer(Qt::Key_Return)));
    } else {
      // The replacement first, then a search that finds: Replace All is offered.
      findUi.ddmruReplace->setFocus();
      QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(findUi.ddmruReplace));
      TypeText("X7");
      findUi.ddmruFind->setFocus();
      QTRY_COMPARE(QApplication::focusWidget(), field);
      TypeText("X1");
      TypeKey(Qt::Key_Return);
      QTRY_VERIFY(form_->ActiveChild()->Editor()->hasSelectedText());
      QVERIFY(findUi.cmdRepAll->isEnabled());
      // No: from the start of the program; then the count, closed by Enter.
      int boxes = 0;
      QTimer answers;
      connect(&answers, &QTimer::timeout, [&] {
        auto* modal = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!modal || KeyboardWindow() != modal || modal->property("answered").toBool()) return;
        modal->setProperty("answered", true);
        ++boxes;
        if (QAbstractButton* no = modal->button(QMessageBox::No))
          no->click();
        else
          TypeKey(Qt::Key_Return);
      });
      answers.start(10);
      findUi.cmdRepAll->click();
      answers.stop();
      QCOMPARE(boxes, 2);
      replaced = "N10 G0 X7\r\nN20 G1 Y2 F100\r\nN30 M30";
    }
  } else {
    // The tool windows' place near the screen's right edge: Compare opens
    // whole on the screen all the same.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    form_->Host().SharedDialogPlace()->left = area.right() - 300;
    form_->Host().SharedDialogPlace()->top = area.top() + 100;
    // One document: Compare asks for the file first.
    QVERIFY(WithModal<QFileDialog>(
        [this] { ReachAction(*form_, "mnuACompareAuto")->trigger(); },
        [&](QFileDialog* dialog) {
          QVERIFY(QTest::qWaitFor([&] { return KeyboardWindow() == dialog; }, kWindowManagerMs));
          TypeText(qPrintable(Path("b.nc")));
          TypeKey(Qt::Key_Return);
        }));
    QTRY_VERIFY((asker = form_->findChild<TCompare*>()) && asker->isVisible());
  }
  QTRY_COMPARE_WITH_TIMEOUT(KeyboardWindow(), asker, kWindowManagerMs);
  // A moment for a window manager that would hand the keyboard on late.
  QTest::qWait(300);
  QCOMPARE(KeyboardWindow(), asker);
  if (field) QCOMPARE(QApplication::focusWidget(), field);
  TypeText("WW");
  QCOMPARE(DocumentText(), replaced);
  if (box == "notFound") QCOMPARE(findUi.ddmruFind->currentText(), QString("X99WW"));
  if (box == "replaceAllNo") QVERIFY(findUi.ddmruFind->currentText().endsWith("WW"));
  if (box == "compareFile") {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QRect frame;
    QTRY_VERIFY2((frame = FrameOnScreen(asker)).isValid() && area.contains(frame),
                 qPrintable(QString("frame %1..%2, screen to %3")
                                .arg(frame.left())
                                .arg(frame.right())
                                .arg(area.right())));
    // Escape closes it, wherever its keyboard is.
    QPointer<QWidget> compare(asker);
    TypeKey(Qt::Key_Escape);
    QTRY_VERIFY(compare.isNull() || !compare->isVisible());
    return;
  }
  asker->close();
}

namespace {

// Pastes `text` into `field` with the keyboard, as the user does.
void Paste(QLineEdit* field, const char* text) {
  field->setFocus();
  field->selectAll();
  QApplication::clipboard()->setText(QString::fromUtf8(text));
  QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
}

}  // namespace

void WindowOrderTest::commandsOfTheMenusAreOneCtrlZEach_data() {
  QTest::addColumn<QString>("command");
  QTest::addColumn<QByteArray>("program");
  QTest::addColumn<QByteArray>("expected");  // empty: any change
  QTest::addColumn<QString>("said");         // a piece of a box's text, or empty
  const QByteArray blocks = "G1 X10 Y0 F50\r\nG1 X20 (CUT)\r\nG1X30\r\nM30";
  QTest::newRow("Transform") << "mnuGTransform" << blocks << QByteArray()
                             << "3 numbers without a decimal point were read with 0 decimals";
  QTest::newRow("Feeds & Speeds") << "ButtonFandS" << blocks << QByteArray() << QString();
  QTest::newRow("Remove Blanks") << "mnuGBlanks" << blocks << QByteArray() << QString();
  QTest::newRow("Remove Comments") << "mnuGComments" << blocks << QByteArray() << QString();
  QTest::newRow("Word Format") << "mnuGFormat" << blocks << QByteArray() << QString();
  // At first use every command assumes no decimals, and the report says so.
  QTest::newRow("Rotate XY by 90 degrees, first use")
      << "buttonGlobalRotate" << QByteArray("G1 X10 Y0\r\nG1 X20\r\nM30")
      << QByteArray("G1 X0.0000 Y10.0000\r\nG1 Y20.0000\r\nM30\r\n")
      << "read with 0 decimals assumed";
  // At first use the incremental blocks get their G91, and G90 behind them.
  QTest::newRow("Abs to Inc, first use")
      << "mnuELAbsInc" << QByteArray("G90\r\nG0 X1. Z5.\r\nG43 Z-90.\r\nG1 Z-95.\r\nM30")
      << QByteArray("G90\r\nG91\r\nG0 X1. Z5.\r\nG43 Z-95.\r\nG1 Z-5.\r\nG90\r\nM30") << QString();
  // Pasted numbers: a unit the field does not count in, or a comma before
  // three digits, is refused with the reason and changes nothing.
  QTest::newRow("pasted 0.5 in into a Transform amount")
      << "paste:0.5 in" << blocks << QByteArray(blocks) << "not in \"in\"";
  QTest::newRow("pasted 1,250 into a Transform amount")
      << "paste:1,250" << blocks << QByteArray(blocks) << "may be 1250 or 1.250";
}

// Each command runs from the menu of the real window; one Ctrl+Z typed in
// the document then gives the program back byte for byte.
void WindowOrderTest::commandsOfTheMenusAreOneCtrlZEach() {
  QFETCH(QString, command);
  QFETCH(QByteArray, program);
  QFETCH(QByteArray, expected);
  QFETCH(QString, said);
  StartWith("c.nc", program);
  QsciScintilla* editor = form_->ActiveChild()->Editor();
  BoxCloser boxes;
  const auto adjust = [&](const std::function<void(const testing::AdjustControls&)>& fill) {
    return [fill](TAdjust* dialog) {
      const testing::AdjustControls d(dialog);
      fill(d);
      QTest::mouseClick(d.cmdClose, Qt::LeftButton);
    };
  };
  bool ran = false;
  if (command == "mnuGTransform") {
    ran = WithModal<TAdjust>([&] { ReachAction(*form_, "mnuGTransform")->trigger(); },
                             adjust([](const testing::AdjustControls& d) {
                               // The keyboard is in the first field, not on Clear.
                               QTRY_COMPARE(QApplication::focusWidget(),
                                            static_cast<QWidget*>(d.txtAxis[0]));
                               TypeText("X");
                               QCOMPARE(d.txtAxis[0]->text(), QString("X"));
                               QTest::keyClicks(d.txtAmount[0], "1.5");
                               QTest::mouseClick(d.cmdOK, Qt::LeftButton);
                             }));
  } else if (command.startsWith("paste:")) {
    const QByteArray pasted = command.mid(6).toUtf8();
    ran = WithModal<TAdjust>([&] { ReachAction(*form_, "mnuGTransform")->trigger(); },
                             adjust([&](const testing::AdjustControls& d) {
                               d.pageControlAdjust->setCurrentWidget(d.tabXform);
                               // A paste is answered in the window the user
                               // works in: Adjust has the keyboard first. The
                               // waits end with the window and the box, on a
                               // loaded machine as on an idle one.
                               QTRY_VERIFY_WITH_TIMEOUT(
                                   QApplication::activeWindow() == d.txtAmount[0]->window(),
                                   kWindowManagerMs);
                               QTest::keyClicks(d.txtAxis[0], "X");
                               Paste(d.txtAmount[0], pasted.constData());
                               QTRY_VERIFY_WITH_TIMEOUT(!boxes.texts.isEmpty(), kWindowManagerMs);
                               QVERIFY(d.txtAmount[0]->text().isEmpty());
                               QVERIFY(!d.cmdOK->isEnabled());
                             }));
  } else if (command == "ButtonFandS") {
    ran = WithModal<TAdjust>([&] { ReachAction(*form_, "ButtonFandS")->trigger(); },
                             adjust([](const testing::AdjustControls& d) {
                               QCOMPARE(d.pageControlAdjust->currentWidget(), d.tabFands);
                               QTest::mouseClick(d.cmdOK, Qt::LeftButton);
                             }));
  } else if (command == "buttonGlobalRotate") {
    ran = WithModal<TAdjust>([&] { ReachAction(*form_, "buttonGlobalRotate")->trigger(); },
                             adjust([](const testing::AdjustControls& d) {
                               d.pageControlAdjust->setCurrentWidget(d.tabRotate);
                               QCOMPARE(d.txtDAssRotate->text(), QString("0"));
                               d.txtAngle->clear();
                               QTest::keyClicks(d.txtAngle, "90");
                               QTest::mouseClick(d.cmdOK, Qt::LeftButton);
                             }));
  } else if (command == "mnuGBlanks") {
    ran = WithModal<TBlanks>([&] { ReachAction(*form_, "mnuGBlanks")->trigger(); },
                             [](TBlanks* dialog) {
                               QTest::mouseClick(testing::BlanksControls(dialog).cmdRemove,
                                                 Qt::LeftButton);
                             });
  } else if (command == "mnuELAbsInc") {
    editor->setSelection(1, 0, 4, 0);  // the three moves
    ran = WithModal<TAbsIncL>([&] { ReachAction(*form_, "mnuELAbsInc")->trigger(); },
                              [](TAbsIncL* dialog) {
                                const testing::AbsIncControls d(dialog);
                                d.txtCurrX->setText("0.");
                                d.txtCurrY->setText("0.");
                                d.txtCurrZ->setText("0.");
                                QTest::mouseClick(d.cmdOk, Qt::LeftButton);
                                QTest::mouseClick(d.cmdClose, Qt::LeftButton);
                              });
  } else if (command == "mnuGComments") {
    ReachAction(*form_, "mnuGComments")->trigger();
    TCommentProc* window = nullptr;
    QTRY_VERIFY((window = form_->findChild<TCommentProc*>()) && window->isVisible());
    const testing::CommentControls d(window);
    QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    QTest::mouseClick(d.cmdClose, Qt::LeftButton);
    ran = true;
  } else if (command == "mnuGFormat") {
    ReachAction(*form_, "mnuGFormat")->trigger();
    TWordFormat* window = nullptr;
    QTRY_VERIFY((window = form_->findChild<TWordFormat*>()) && window->isVisible());
    const testing::WordFormatControls d(window);
    QTest::mouseClick(d.LetterButtons['X' - 'A'], Qt::LeftButton);
    QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    QTest::mouseClick(d.cmdClose, Qt::LeftButton);
    ran = true;
  }
  QVERIFY2(ran, "the command's window did not come");
  const std::string after = DocumentText();
  if (!said.isEmpty())
    QVERIFY2(boxes.texts.join("\n").contains(said), qPrintable(boxes.texts.join("\n")));
  if (!expected.isEmpty()) QCOMPARE(QByteArray::fromStdString(after), expected);
  if (expected == program) return;  // refused: nothing to undo
  QVERIFY2(after != program.toStdString(), after.c_str());
  // The keyboard is back in the document: one Ctrl+Z takes the command back.
  QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget*>(editor),
                            kWindowManagerMs);
  TypeKey(Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(QByteArray::fromStdString(DocumentText()), program);
}

QTEST_MAIN(WindowOrderTest)
#include "tests/support/main_form_access.h"
#include "window_order_test.moc"
