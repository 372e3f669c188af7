// The backplot window as the main window opens and closes it: Analysis >
// Backplot..., the -b start, the main window's close, and the margin mark
// cleared wherever it is.
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QSpinBox>
#include <QSurfaceFormat>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "backplot/ui/backplot_view.h"
#include "backplot/ui/backplot_window.h"
#include "backplot/ui/block_data_popup.h"
#include "backplot/view_math.h"
#include "platform/message_service.h"
#include "shell/command_line.h"
#include "shell/main_form.h"
#include "shell/mdi_child.h"
#include "tests/shell/menu_action.h"
#include "tests/shell/shell_test_files.h"

using namespace corvelle;
using backplot::TBPlot;
using platform::RecordingMessageService;
using platform::ScopedMessageService;

namespace {
// The panel pixel of model point (x, y) in the window's current view.
QPoint PixelOf(const TBPlot& w, double x, double y) {
  using namespace backplot;
  const ViewState v = w.CurrentView();
  const Point3 ndc = TransformPoint({x, y, 0}, Multiply(ProjectionMatrix(v), ModelViewMatrix(v)));
  return QPoint(static_cast<int>((ndc.X + 1) / 2 * v.ClientW),
                static_cast<int>(v.ClientH - (ndc.Y + 1) / 2 * v.ClientH));
}

constexpr QByteArrayView kProgram = "G0 X0 Y0\r\nG1 X10. Y5. F100.\r\nG1 X0 Y10.\r\nM30\r\n";
}  // namespace

class BackplotWiringTest : public QObject {
  Q_OBJECT

 private:
  RecordingMessageService messages_;
  std::unique_ptr<ScopedMessageService> scope_;
  QTemporaryDir config_;
  QTemporaryDir files_;
  std::unique_ptr<TMainForm> form_;

  void Start(const QStringList& args = {}) {
    SetProgramArguments(args);
    form_ = std::make_unique<TMainForm>();
    form_->FormCreate();
    form_->show();
    // A backplot-only start hides the main window at once.
    if (!args.contains("-b")) QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  }
  QString Write(const QString& name) {
    const QString path = files_.path() + "/" + name;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(kProgram.data(), kProgram.size());
    return path;
  }
  TMDIChild* Open(const QString& name) {
    form_->OpenFileInChild(Write(name), false);
    return form_->ActiveChild();
  }
  // The item as the user reaches it: its menus drop down first.
  QAction* Action(const char* name) { return testing::ReachAction(*form_, name); }
  TBPlot* Backplot() const { return form_->Tools().Get<TBPlot>(ToolWindow::Backplot); }

 private slots:
  void initTestCase() {
    QVERIFY(config_.isValid() && files_.isValid());
    qputenv("CORVELLE_CONFIG_DIR", config_.path().toLocal8Bit());
    testing::SeedCurrentRelease(config_.path());
  }
  void init() {
    messages_.Clear();
    scope_ = std::make_unique<ScopedMessageService>(&messages_);
  }
  void cleanup() {
    form_.reset();
    scope_.reset();
  }

  void menuOpensOneBackplotOnTheActiveDocument() {
    Start();
    Open("part.nc");
    QAction* item = Action("mnuABPlot");
    QVERIFY(item->isEnabled());
    item->trigger();
    TBPlot* window = Backplot();
    QVERIFY(window != nullptr);
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), files_.path() + "/part.nc");
    QVERIFY(window->Path.size() > 2);
    Action("mnuABPlot")->trigger();
    QCOMPARE(form_->findChildren<TBPlot*>().size(), qsizetype{1});
    window->close();
    QTRY_VERIFY(Backplot() == nullptr);
    // The stored placement is there for the next one.
    Action("mnuABPlot")->trigger();
    QVERIFY(Backplot() != nullptr);
  }

  void closingClearsTheMarkWhereverItIs() {
    Start();
    TMDIChild* marked = Open("marked.nc");
    marked->SetMarginArrow(true, 2);
    TMDIChild* other = Open("other.nc");
    QVERIFY(other != marked && form_->ActiveChild() == other);
    Action("mnuABPlot")->trigger();
    QVERIFY(Backplot() != nullptr);
    Backplot()->close();
    QVERIFY(!marked->ArrowVisible);
  }

  void mainWindowCloseClosesTheBackplotFirst() {
    Start();
    Open("part.nc");
    Action("mnuABPlot")->trigger();
    QPointer<TBPlot> window = Backplot();
    QVERIFY(window);
    form_->close();
    QTRY_VERIFY(window.isNull());
  }

  void backplotOnlyStartOpensTheWindowAndEndsWithIt() {
    Start({"-b", Write("only.nc")});
    QTRY_VERIFY(Backplot() != nullptr);
    QVERIFY(Backplot()->isVisible());
    QVERIFY(Backplot()->Path.size() > 2);
    QVERIFY(messages_.Shown().empty());
    Backplot()->close();
    QTRY_VERIFY(!form_->isVisible());
  }

  // Stepping marks the block's line in the document: the margin arrow and
  // the caret on it; a pick shows that line's text; a new replay takes the
  // mark away.
  void replayAndPickMarkTheDocument() {
    Start();
    TMDIChild* child = Open("steps.nc");
    Action("mnuABPlot")->trigger();
    TBPlot* window = Backplot();
    QVERIFY(window != nullptr);
    window->butNextBlock->trigger();
    window->butNextBlock->trigger();
    const int step = window->ReplayStep;
    QVERIFY(step >= 1);
    const int line = window->Path[static_cast<std::size_t>(window->StepEnd(step))].Line;
    QVERIFY(line >= 1);
    QVERIFY(child->ArrowVisible);
    QCOMPARE(child->ArrowLine, line);
    int caretLine = -1, caretIndex = -1;
    child->text1->getCursorPosition(&caretLine, &caretIndex);
    QCOMPARE(caretLine + 1, line);
    QCOMPARE(caretIndex, 0);

    // Shift-click on the middle of the move to (10, 5), line 2: the path's
    // first segment reports its own block.
    window->butRewindClick();
    window->spinReplaySpeed->setValue(100);
    window->butStartReplay->trigger();
    QVERIFY(!child->ArrowVisible);
    window->butXY->trigger();
    window->Panel1->grabFramebuffer();
    const QPoint at = PixelOf(*window, 5, 2.5);
    window->PickSegment(at.x(), at.y());
    QVERIFY(!window->BPlotShowData.isNull());
    QCOMPARE(window->BPlotShowData->lblBlock->text(), QStringLiteral("G1 X10. Y5. F100."));
    QCOMPARE(window->BPlotShowData->lblFRate->text(), QStringLiteral("100.0000"));
    QVERIFY(child->ArrowVisible);
    QCOMPARE(child->ArrowLine, 2);
  }
};

int main(int argc, char** argv) {
  // The GL view needs its format before the application exists.
  QSurfaceFormat::setDefaultFormat(backplot::BackplotView::DefaultFormat());
  QApplication app(argc, argv);
  BackplotWiringTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "backplot_wiring_test.moc"
