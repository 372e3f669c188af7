// The calculators as the user reaches them: the Calcs menu of the real main
// window, one window of each kind, the shared place, the stored unit choice
// and a result dropped into a real document.
#include <Qsci/qsciscintilla.h>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "calculators/machining/machining_pages.h"
#include "calculators/ui/calculator_window_support.h"
#include "calculators/ui/general_calculator_window.h"
#include "calculators/ui/geometry_calculator_window.h"
#include "calculators/ui/programming_calculator_window.h"
#include "shell/command_line.h"
#include "shell/main_form.h"
#include "shell/mdi_child.h"
#include "tests/calculators/ui/calculator_controls.h"
#include "tests/calculators/ui/calculator_test_support.h"
#include "tests/shell/menu_action.h"
#include "tests/shell/shell_test_files.h"
#include "tests/support/recording_message_service.h"

using namespace corvelle;
using platform::RecordingMessageService;
using platform::ScopedMessageService;

namespace {

// Object names of the Calcs menu items, as ReachAction looks them up on the form.
constexpr char kBasic[] = "mnuCBasic";
constexpr char kProgramming[] = "mnuCProg";
constexpr char kGeometry[] = "mnuCTrig";

// Collects every top-level widget of the given window class, so a test can count the windows a
// command made.
template <class Window>
QList<Window*> OpenWindows() {
  QList<Window*> open;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* window = qobject_cast<Window*>(w)) open << window;
  return open;
}

// Clicks the center of the rectangle the style gives the radio button's caption, computed from the
// button's own text, not the widget's center.
void ClickOption(QAbstractButton* button) {
  QStyleOptionButton option;
  option.initFrom(button);
  option.text = button->text();
  const QRect caption =
      button->style()->subElementRect(QStyle::SE_RadioButtonFocusRect, &option, button);
  QTest::mouseClick(button, Qt::LeftButton, {}, caption.center());
}

}  // namespace

// Drives the real main window through its Calcs menu. Each test builds a fresh form with Start,
// and cleanup destroys it. The config directory set once in initTestCase stays shared by all
// tests.
class MainWindowCalculatorsTest : public QObject {
  Q_OBJECT

 private:
  // Every message box the form shows is recorded here while scope_ keeps it installed.
  RecordingMessageService messages_;
  std::unique_ptr<ScopedMessageService> scope_;
  QTemporaryDir config_;
  QTemporaryDir files_;
  std::unique_ptr<TMainForm> form_;

  // Creates and shows a main form with no program arguments, then waits until it is exposed so
  // that menu walks and clicks reach a visible window.
  void Start() {
    SetProgramArguments({});
    form_ = std::make_unique<TMainForm>();
    form_->FormCreate();
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  }

  // The item as the user reaches it: its menus drop down first.
  QAction* Action(const char* name) { return testing::ReachAction(*form_, name); }

  // Returns null when the item is missing or disabled, or unless exactly one window of the type is
  // open after the trigger. A repeated trigger that returns the same pointer therefore shows that
  // no second window was made.
  template <class Window>
  Window* Open(const char* command) {
    QAction* action = Action(command);
    if (!action || !action->isEnabled()) return nullptr;
    action->trigger();
    const QList<Window*> open = OpenWindows<Window>();
    return open.size() == 1 ? open.first() : nullptr;
  }

  // The QPointer clears only when the window is deleted, so this waits for deletion, not just
  // hiding.
  template <class Window>
  void CloseAndWait(Window* window) {
    QPointer<Window> guard(window);
    QTest::mouseClick(testing::NamedChild<QPushButton>(window, "cmdClose"), Qt::LeftButton);
    QTRY_VERIFY(guard.isNull());
  }

 private slots:
  // Points the config directory at a temporary one for the whole run, so stored settings such as
  // the unit choice land there.
  void initTestCase() {
    QVERIFY(config_.isValid() && files_.isValid());
    qputenv("CORVELLE_CONFIG_DIR", config_.path().toLocal8Bit());
    testing::SeedCurrentRelease(config_.path());
  }
  void init() {
    messages_.Clear();
    scope_ = std::make_unique<ScopedMessageService>(&messages_);
  }
  // The form is destroyed first, while the recording service is still installed.
  void cleanup() {
    form_.reset();
    scope_.reset();
  }

  void eachCommandOpensOneStayOnTopWindow() {
    Start();
    auto* basic = Open<TCalcGeneral>(kBasic);
    QVERIFY(basic && basic->isVisible());
    QVERIFY(basic->windowFlags() & Qt::WindowStaysOnTopHint);
    auto* programming = Open<TCalcProg>(kProgramming);
    QVERIFY(programming && programming->isVisible());
    auto* geometry = Open<TCalcGeo>(kGeometry);
    QVERIFY(geometry && geometry->isVisible());
    // A second use of each command does nothing.
    QCOMPARE(Open<TCalcGeneral>(kBasic), basic);
    QCOMPARE(Open<TCalcProg>(kProgramming), programming);
    QCOMPARE(Open<TCalcGeo>(kGeometry), geometry);
    // None of the opens, first or repeated, may show a message box.
    QVERIFY(messages_.Shown().empty());
  }

  // Closing forgets the entered sides and the chosen tab but keeps the window's place.
  void reopenedGeometryWindowStartsEmptyOnTrigRight() {
    Start();
    auto* geometry = Open<TCalcGeo>(kGeometry);
    QVERIFY(geometry);
    const testing::GeoControls entered(geometry);
    entered.txtSide0->setFocus();
    QTest::keyClicks(entered.txtSide0, "3");
    QTest::keyClicks(entered.txtSide2, "4");
    QTabBar* bar = entered.pageControlMain->tabBar();
    // Switches to the fourth tab before closing, so the reopen can show the tab choice is not
    // kept.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(3).center());
    geometry->move(150, 160);
    // The place is read back from pos() after the move, not taken as 150,160.
    const QPoint place = geometry->pos();
    CloseAndWait(geometry);

    geometry = Open<TCalcGeo>(kGeometry);
    QVERIFY(geometry);
    const testing::GeoControls reopened(geometry);
    QCOMPARE(reopened.pageControlMain->currentIndex(), 0);
    QCOMPARE(reopened.pageControlTrig->currentIndex(), 0);
    QCOMPARE(reopened.txtSide0->text(), QString());
    // With no side entered, Compute stays disabled.
    QVERIFY(!reopened.cmdCompute->isEnabled());
    // The place is the one all tool windows share.
    QCOMPARE(geometry->pos(), place);
    auto* basic = Open<TCalcGeneral>(kBasic);
    QVERIFY(basic);
    QCOMPARE(basic->pos(), place);
  }

  void metricChoiceSurvivesTheWindow() {
    Start();
    auto* programming = Open<TCalcProg>(kProgramming);
    QVERIFY(programming);
    const testing::ProgControls first(programming);
    QVERIFY(first.rbEnglish->isChecked());
    QTabBar* bar = first.tab->tabBar();
    // The unit choice is made on the Speeds page, where the unit buttons take clicks.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(PageSpeeds).center());
    ClickOption(first.rbMetric);
    QVERIFY(first.rbMetric->isChecked());
    CloseAndWait(programming);
    // Destroying the form ends the run, and the next Start builds a new form over the same config
    // directory.
    form_.reset();

    Start();  // a new run reads the stored choice
    programming = Open<TCalcProg>(kProgramming);
    QVERIFY(programming);
    const testing::ProgControls again(programming);
    QVERIFY(again.rbMetric->isChecked());
    ClickOption(again.rbEnglish);  // the unit buttons are off on Conversion
    QVERIFY(again.rbMetric->isChecked());
  }

  void displayDropsIntoADocument() {
    Start();
    const QString path = files_.path() + "/drop.nc";
    testing::WriteFile(path, "G1 X\r\nM30\r\n");
    form_->OpenFileInChild(path, false);
    TMDIChild* child = form_->ActiveChild();
    QVERIFY(child);
    auto* basic = Open<TCalcGeneral>(kBasic);
    QVERIFY(basic);
    // Keys typed on the calculator window go to its display, which shows "53." with its decimal
    // point.
    QTest::keyClicks(basic, "53");
    QLabel* display = testing::NamedChild<QLabel>(basic, "lblC");
    QCOMPARE(display->text(), QString("53."));

    // What the display's drag carries, dropped where the caret is not.
    QMimeData data;
    data.setText(display->text());
    // Byte 4 is just after "G1 X", so the dropped "53." completes that word.
    testing::DropAt(child->Editor(), &data, 4);
    // (The document keeps the file's final line break aside until it is saved.)
    QCOMPARE(QString::fromStdString(child->GetEditorText()), QString("G1 X53.\r\nM30"));
  }

  // Hole Circles' points, as their list's drag carries them, dropped into the
  // middle of a block, on a block's start and behind the last block: they go
  // in as blocks of their own, one step for Undo, and a save writes them so.
  void pointsDropInAsBlocksOfTheirOwn() {
    Start();
    const QString path = files_.path() + "/points.nc";
    testing::WriteFile(path, "G81 R1 Z-5\r\nM30\r\n");
    form_->OpenFileInChild(path, false);
    TMDIChild* child = form_->ActiveChild();
    QVERIFY(child);
    const QString points = "X25.0000 Y0.0000\r\nX0.0000 Y25.0000\r\n";
    const std::unique_ptr<QMimeData> data(NewResultDragData(points, true));
    const QString before = QString::fromStdString(child->GetEditorText());

    struct Case {
      const char* where;
      int position;
      const char* after;
    };
    // In "G81 R1 Z-5\r\nM30", byte 6 is inside the first block, 12 is where M30 starts and 15 is
    // the end of the text. The first two cases both land after the first block.
    const Case cases[] = {
        {"inside a block", 6, "G81 R1 Z-5\r\nX25.0000 Y0.0000\r\nX0.0000 Y25.0000\r\nM30"},
        {"on a block's start", 12, "G81 R1 Z-5\r\nX25.0000 Y0.0000\r\nX0.0000 Y25.0000\r\nM30"},
        {"behind the last block", 15, "G81 R1 Z-5\r\nM30\r\nX25.0000 Y0.0000\r\nX0.0000 Y25.0000"},
    };
    for (const Case& c : cases) {
      testing::DropAt(child->Editor(), data.get(), c.position);
      QVERIFY2(
          QString::fromStdString(child->GetEditorText()) == c.after,
          qPrintable(QString(c.where) + ": " + QString::fromStdString(child->GetEditorText())));
      // One undo must restore the text, which shows each drop is a single step and lets the next
      // case start from the same text.
      child->Editor()->undo();
      QCOMPARE(QString::fromStdString(child->GetEditorText()), before);
    }
    // Dropped again inside the first block and saved, so the file on disk gets its final CR LF
    // back.
    testing::DropAt(child->Editor(), data.get(), 6);
    form_->mnuFSaveClick();
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(),
             QByteArray("G81 R1 Z-5\r\nX25.0000 Y0.0000\r\nX0.0000 Y25.0000\r\nM30\r\n"));
  }
};

QTEST_MAIN(MainWindowCalculatorsTest)
#include "main_window_calculators_test.moc"
