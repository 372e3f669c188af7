// What the user sees in front is what a window works on: Ctrl+Tab inside
// Adjust turns Adjust's pages and leaves the document Start changes in
// front; File > Exit brings each changed document to the front as its
// question is asked and offers "No to All" where several are asked in a
// row; the backplot stands above its own program, not above every other
// program. The active window and the stacking order are read from the X
// server (the window manager's, under one).
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

#include "backplot/ui/backplot_window.h"
#include "calculators/transform_ui/transform_dialog.h"
#include "document_activation.h"
#include "editing/dialogs/frmReseq.h"
#include "editing/find_ui/frmFindRep.h"
#include "menu_action.h"
#include "shell/help/help_window.h"
#include "shell/main_form.h"
#include "shell/mdi_child.h"
#include "shell_test_files.h"
#include "start_main_form.h"
#include "tests/calculators/transform_ui/adjust_controls.h"
#include "window_test_support.h"

using namespace corvelle;
using testing::ReachAction;
using testing::WriteFile;

using testing::IsActiveWindow;
using testing::KeyboardWidget;
using testing::kWindowManagerMs;
using testing::StackingIndex;
using testing::TypeKey;
using testing::XDisplay;

namespace {

constexpr char kProgramA[] = "N10 G0 X1\r\nN20 G1 Y2 F100\r\nN30 M30";
constexpr char kProgramB[] = "N10 G0 X7\r\nN20 G1 Y8 F200\r\nN30 M30";
constexpr char kProgramC[] = "N10 G0 X4\r\nN20 M30";
// Adjust's Transform page: X plus this amount.
constexpr char kAddToX[] = "1.5";
// The engine ends the last block with a line break.
constexpr char kProgramAMoved[] = "N10 G0 X2.5\r\nN20 G1 Y2 F100\r\nN30 M30\r\n";

QString FileName(const TMDIChild* child) {
  return child ? QFileInfo(child->Document().Path()).fileName() : QString();
}

QByteArray OnDisk(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the user saw as one close question was asked.
struct Question {
  QString inFront;    // the document in front of the main window
  QString topOfArea;  // the document on top of the document area
  QString text;       // the question
  bool noToAll = false;
  bool active = false;  // the question had the keyboard
  bool above = false;   // the question lay above the main window
};

}  // namespace

class WindowsInFrontTest : public QObject {
  Q_OBJECT
 private slots:
  void init();
  void cleanup();
  void ctrlTabInAdjustTurnsItsPagesAndKeepsTheDocument();
  void resequenceKeepsAndNamesTheDocumentItWasOpenedFor();
  void exitBringsEachChangedDocumentToTheFront_data();
  void exitBringsEachChangedDocumentToTheFront();
  void backplotStandsAboveItsProgramOnly();
  void helpStandsAboveTheToolWindowItHelps_data();
  void helpStandsAboveTheToolWindowItHelps();

 private:
  QString Path(const char* name) const { return work_->path() + "/" + name; }
  TMDIChild* Child(const char* name) const;
  void Activate(TMDIChild* child);

  std::unique_ptr<QTemporaryDir> config_, work_;
  std::unique_ptr<TMainForm> form_;
};

void WindowsInFrontTest::init() {
  config_ = std::make_unique<QTemporaryDir>();
  work_ = std::make_unique<QTemporaryDir>();
  qputenv("CORVELLE_CONFIG_DIR", config_->path().toLocal8Bit());
  testing::SeedCurrentRelease(config_->path());
  WriteFile(Path("a.nc"), kProgramA);
  WriteFile(Path("b.nc"), kProgramB);
  WriteFile(Path("c.nc"), kProgramC);
}

void WindowsInFrontTest::cleanup() {
  if (form_) {
    for (TMDIChild* child : form_->Children()) child->SetModified(false);
    form_->close();
    form_.reset();
  }
}

TMDIChild* WindowsInFrontTest::Child(const char* name) const {
  for (TMDIChild* child : form_->Children())
    if (FileName(child) == QLatin1String(name)) return child;
  return nullptr;
}

void WindowsInFrontTest::Activate(TMDIChild* child) { testing::ActivateDocument(*form_, child); }

// Ctrl+Tab and Ctrl+Shift+Tab typed in Adjust turn its pages; the document
// in front stays the one Adjust was opened for, and Enter's Start changes
// that one alone.
void WindowsInFrontTest::ctrlTabInAdjustTurnsItsPagesAndKeepsTheDocument() {
  form_ = testing::StartMainForm({Path("a.nc"), Path("b.nc")});
  TMDIChild* a = Child("a.nc");
  TMDIChild* b = Child("b.nc");
  QVERIFY(a && b);
  Activate(a);
  testing::BoxCloser reports;  // the transform's report
  QStringList faults;
  bool seen = false;
  QTimer timer;
  connect(&timer, &QTimer::timeout, [&] {
    auto* adjust = qobject_cast<TAdjust*>(QApplication::activeModalWidget());
    if (!adjust || seen || !QTest::qWaitForWindowExposed(adjust)) return;
    seen = true;
    timer.stop();
    const testing::AdjustControls d(adjust);
    if (!QTest::qWaitFor([&] { return IsActiveWindow(adjust); }, kWindowManagerMs))
      faults << "Adjust did not become the active window";
    const auto check = [&](const char* step, QWidget* page, QLineEdit* field) {
      if (form_->ActiveChild() != a)
        faults << QString("%1: %2 came to the front").arg(step, FileName(form_->ActiveChild()));
      if (d.pageControlAdjust->currentWidget() != page)
        faults << QString("%1: page %2").arg(step).arg(d.pageControlAdjust->currentIndex());
      if (QApplication::focusWidget() != field)
        faults << QString("%1: the keyboard is not in the page's first field").arg(step);
      if (!IsActiveWindow(adjust)) faults << QString("%1: Adjust lost the keyboard").arg(step);
      if (StackingIndex(adjust) < StackingIndex(form_.get()))
        faults << QString("%1: Adjust lies under the main window").arg(step);
    };
    TypeKey(Qt::Key_Tab, Qt::ControlModifier);
    check("Ctrl+Tab", d.tabRotate, d.txtAngle);
    TypeKey(Qt::Key_Tab, Qt::ControlModifier);
    check("Ctrl+Tab twice", d.tabFands, d.txtAdjustFandsPct);
    TypeKey(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    TypeKey(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    check("Ctrl+Shift+Tab twice", d.tabXform, d.txtAxis[0]);
    // X plus the amount, and Enter: Start is the window's default.
    QTest::keyClicks(d.txtAxis[0], "X");
    QTest::keyClicks(d.txtAmount[0], kAddToX);
    d.txtAmount[0]->setFocus();
    TypeKey(Qt::Key_Return);
    if (!QTest::qWaitFor([&] { return a->GetEditorText() != std::string(kProgramA); }))
      faults << "Enter did not start the transform";
    QTest::mouseClick(d.cmdClose, Qt::LeftButton);
  });
  timer.start(10);
  ReachAction(*form_, "mnuGTransform")->trigger();
  timer.stop();
  QVERIFY(seen);
  QVERIFY2(faults.isEmpty(), qPrintable(faults.join("\n")));
  QCOMPARE(form_->ActiveChild(), a);
  QCOMPARE(QByteArray::fromStdString(a->GetEditorText()), QByteArray(kProgramAMoved));
  QCOMPARE(QByteArray::fromStdString(b->GetEditorText()), QByteArray(kProgramB));
}

// Resequence stays open beside the documents: it names the program it was
// opened for, Ctrl+Tab typed in it leaves that program in front, and Add /
// Change renumbers that program even after the user put another in front.
void WindowsInFrontTest::resequenceKeepsAndNamesTheDocumentItWasOpenedFor() {
  form_ = testing::StartMainForm({Path("a.nc"), Path("b.nc")});
  TMDIChild* a = Child("a.nc");
  TMDIChild* b = Child("b.nc");
  QVERIFY(a && b);
  Activate(a);
  ReachAction(*form_, "mnuGReseq")->trigger();
  TReseq* reseq = nullptr;
  QTRY_VERIFY((reseq = form_->findChild<TReseq*>()) && reseq->isVisible());
  QVERIFY(QTest::qWaitForWindowExposed(reseq));
  QTRY_VERIFY_WITH_TIMEOUT(IsActiveWindow(reseq), kWindowManagerMs);
  QCOMPARE(reseq->windowTitle(), QString("Resequence - a.nc"));

  TypeKey(Qt::Key_Tab, Qt::ControlModifier);
  TypeKey(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  TypeKey(Qt::Key_Tab, Qt::ControlModifier);
  QCOMPARE(form_->ActiveChild(), a);
  QVERIFY(IsActiveWindow(reseq));
  QVERIFY(StackingIndex(reseq) > StackingIndex(form_.get()));

  // The user puts b.nc in front, then presses Add / Change.
  Activate(b);
  QCOMPARE(reseq->windowTitle(), QString("Resequence - a.nc"));
  QVERIFY(reseq->isVisible());
  QTest::mouseClick(reseq->findChild<QPushButton*>("cmdReseq"), Qt::LeftButton);
  QTRY_VERIFY(a->GetEditorText() != std::string(kProgramA));
  QVERIFY2(QByteArray::fromStdString(a->GetEditorText()).contains("N0010 G1 Y2"),
           a->GetEditorText().c_str());
  QCOMPARE(QByteArray::fromStdString(b->GetEditorText()), QByteArray(kProgramB));
  reseq->close();
}

void WindowsInFrontTest::exitBringsEachChangedDocumentToTheFront_data() {
  QTest::addColumn<QStringList>("changed");  // the documents with an edit
  QTest::addColumn<QList<int>>("answers");   // QMessageBox buttons, one per question
  QTest::addColumn<QList<bool>>("noToAll");  // each question offers "No to All"
  QTest::addColumn<bool>("closes");
  QTest::addColumn<QStringList>("saved");  // files written by a Yes
  const QStringList all = {"a.nc", "b.nc", "c.nc"};
  QTest::newRow("No, then Cancel: the second stays in front")
      << all << QList<int>{QMessageBox::No, QMessageBox::Cancel} << QList<bool>{true, true} << false
      << QStringList();
  QTest::newRow("No to All at the first: no more questions")
      << all << QList<int>{QMessageBox::NoToAll} << QList<bool>{true} << true << QStringList();
  QTest::newRow("Yes, No, No: the last question alone has no No to All")
      << all << QList<int>{QMessageBox::Yes, QMessageBox::No, QMessageBox::No}
      << QList<bool>{true, true, false} << true << QStringList{"first"};
  QTest::newRow("one changed document of three: asked alone")
      << QStringList{"b.nc"} << QList<int>{QMessageBox::No} << QList<bool>{false} << true
      << QStringList();
}

void WindowsInFrontTest::exitBringsEachChangedDocumentToTheFront() {
  QFETCH(QStringList, changed);
  QFETCH(QList<int>, answers);
  QFETCH(QList<bool>, noToAll);
  QFETCH(bool, closes);
  QFETCH(QStringList, saved);
  form_ = testing::StartMainForm({Path("a.nc"), Path("b.nc"), Path("c.nc")});
  QCOMPARE(form_->Children().size(), qsizetype(3));
  for (const QString& name : changed) Child(qPrintable(name))->Editor()->append("\r\nM2");
  Activate(Child("a.nc"));
  QMdiArea* area = qobject_cast<QMdiSubWindow*>(Child("a.nc")->parentWidget())->mdiArea();
  QVERIFY(area);

  QList<Question> asked;
  QTimer timer;
  connect(&timer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || box->property("answered").toBool() || !QTest::qWaitForWindowExposed(box)) return;
    box->setProperty("answered", true);
    Question q;
    q.active = QTest::qWaitFor([&] { return IsActiveWindow(box); }, kWindowManagerMs);
    q.above = StackingIndex(box) > StackingIndex(form_.get());
    q.inFront = FileName(form_->ActiveChild());
    const QList<QMdiSubWindow*> stack = area->subWindowList(QMdiArea::StackingOrder);
    q.topOfArea =
        stack.isEmpty() ? QString() : FileName(qobject_cast<TMDIChild*>(stack.last()->widget()));
    q.text = box->text();
    q.noToAll = box->button(QMessageBox::NoToAll) != nullptr;
    const auto answer = static_cast<QMessageBox::StandardButton>(
        asked.size() < answers.size() ? answers[asked.size()] : QMessageBox::Cancel);
    asked << q;
    QAbstractButton* button = box->button(answer);
    QTimer::singleShot(0, box, [box, button] {
      if (button)
        button->click();
      else
        box->reject();
    });
  });
  timer.start(10);
  ReachAction(*form_, "mnuFExit")->trigger();
  QTest::qWait(200);  // a question that would still come
  timer.stop();

  QCOMPARE(asked.size(), answers.size());
  QStringList names;
  for (qsizetype i = 0; i < asked.size(); ++i) {
    const Question& q = asked[i];
    const QString row = QString("question %1 (%2)").arg(i + 1).arg(q.inFront);
    QVERIFY2(changed.contains(q.inFront), qPrintable(row + ": an unchanged document in front"));
    QVERIFY2(q.topOfArea == q.inFront, qPrintable(row + ": on top lies " + q.topOfArea));
    QVERIFY2(q.text.contains(Path(qPrintable(q.inFront))), qPrintable(row + ": " + q.text));
    QVERIFY2(!names.contains(q.inFront), qPrintable(row + ": asked twice"));
    QVERIFY2(q.noToAll == noToAll[i], qPrintable(row + ": No to All offered wrongly"));
    QVERIFY2(q.active, qPrintable(row + ": the question has not got the keyboard"));
    QVERIFY2(q.above, qPrintable(row + ": the question lies under the main window"));
    names << q.inFront;
  }
  QCOMPARE(!form_->isVisible(), closes);
  if (!closes) {
    // Cancel: the document asked about last stays in front, every edit kept.
    QCOMPARE(FileName(form_->ActiveChild()), asked.last().inFront);
    for (const QString& name : changed) QVERIFY(Child(qPrintable(name))->IsModified());
  }
  // A Yes wrote its document; the others are on disk as they were.
  const QMap<QString, QByteArray> programs = {
      {"a.nc", kProgramA}, {"b.nc", kProgramB}, {"c.nc", kProgramC}};
  for (auto it = programs.begin(); it != programs.end(); ++it) {
    const bool written = saved.contains("first") && it.key() == names.first();
    QCOMPARE(OnDisk(Path(qPrintable(it.key()))) != it.value(), written);
  }
}

// The backplot lies above the main window, also when the user goes back to
// the main window; another program's window the user brings forward lies
// above the backplot (a box of a second start was hidden under it).
void WindowsInFrontTest::backplotStandsAboveItsProgramOnly() {
  form_ = testing::StartMainForm({Path("a.nc")});
  Activate(Child("a.nc"));
  testing::BoxCloser notices;  // the backplot's notice of numbers without a point
  ReachAction(*form_, "mnuABPlot")->trigger();
  QWidget* backplot = nullptr;
  QTRY_VERIFY((backplot = form_->Tools().Get<backplot::TBPlot>(ToolWindow::Backplot)));
  QVERIFY(QTest::qWaitForWindowExposed(backplot));
  // The notice comes over the backplot once it has the keyboard, and is
  // answered; the keyboard is back in the backplot before the user goes on.
  QTRY_COMPARE_WITH_TIMEOUT(notices.texts.size(), qsizetype(1), kWindowManagerMs);
  QTRY_COMPARE(QApplication::activeModalWidget(), nullptr);
  if (XDisplay()) QTRY_VERIFY_WITH_TIMEOUT(IsActiveWindow(backplot), kWindowManagerMs);
  const auto userActivates = [](QWidget* window) {
    if (XDisplay()) testing::X11ActivateAsTheUser(XDisplay(), window->winId());
    window->activateWindow();
  };
  const auto order = [&](QWidget* other) {
    return QString("backplot %1, %2 %3")
        .arg(StackingIndex(backplot))
        .arg(other->windowTitle())
        .arg(StackingIndex(other));
  };
  // Asked again, as a user clicks again, should a late hand-over of the
  // keyboard after the notice come first.
  QTRY_VERIFY_WITH_TIMEOUT(IsActiveWindow(form_.get()) || (userActivates(form_.get()), false),
                           kWindowManagerMs);
  QVERIFY2(StackingIndex(backplot) > StackingIndex(form_.get()), qPrintable(order(form_.get())));

  QWidget other;  // as another program's window: no owner among ours
  other.setWindowTitle("another program");
  other.setGeometry(backplot->geometry());
  other.show();
  QVERIFY(QTest::qWaitForWindowExposed(&other));
  userActivates(&other);
  QTRY_VERIFY_WITH_TIMEOUT(IsActiveWindow(&other), kWindowManagerMs);
  QTRY_VERIFY2_WITH_TIMEOUT(StackingIndex(&other) > StackingIndex(backplot),
                            qPrintable(order(&other)), kWindowManagerMs);
  backplot->close();
}

// F1 in Find/Replace, a tool window that stays on top: Find's page opens
// above it, where it can be read, with the keyboard; also when the help
// window was open already (asked from the program), which is then reused.
void WindowsInFrontTest::helpStandsAboveTheToolWindowItHelps_data() {
  QTest::addColumn<bool>("helpOpenBefore");
  QTest::newRow("help opened from Find") << false;
  QTest::newRow("help open already") << true;
}

void WindowsInFrontTest::helpStandsAboveTheToolWindowItHelps() {
  QFETCH(bool, helpOpenBefore);
  form_ = testing::StartMainForm({Path("a.nc")});
  Activate(Child("a.nc"));
  THelpWindow* help = nullptr;
  if (helpOpenBefore) {
    TypeKey(Qt::Key_F1);
    QTRY_VERIFY((help = form_->findChild<THelpWindow*>()) && help->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(help));
  }
  ReachAction(*form_, "mnuSFind")->trigger();
  auto* find = form_->findChild<TfindReplace*>();
  QVERIFY(find);
  QVERIFY(QTest::qWaitForWindowActive(find, kWindowManagerMs));
  QTRY_VERIFY2(KeyboardWidget() && KeyboardWidget()->window() == find,
               KeyboardWidget() ? KeyboardWidget()->metaObject()->className() : "none");
  TypeKey(Qt::Key_F1);
  QTRY_VERIFY((help = form_->findChild<THelpWindow*>()) && help->isVisible());
  QCOMPARE(form_->findChildren<THelpWindow*>().size(), qsizetype(1));
  QVERIFY(QTest::qWaitForWindowExposed(help));
  QTRY_COMPARE(help->CurrentPage(), QString("find_replace.html"));
  QTRY_VERIFY_WITH_TIMEOUT(IsActiveWindow(help), kWindowManagerMs);
  QTRY_VERIFY2_WITH_TIMEOUT(
      StackingIndex(help) > StackingIndex(find),
      qPrintable(QString("help %1, Find %2").arg(StackingIndex(help)).arg(StackingIndex(find))),
      kWindowManagerMs);
  help->close();
  find->close();
}

QTEST_MAIN(WindowsInFrontTest)
#include "windows_in_front_test.moc"
