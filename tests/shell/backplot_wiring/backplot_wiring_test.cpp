// The backplot window as the main window opens and closes it: Analysis >
// Backplot..., the -b start, the main window's close, and the margin mark
// cleared wherever it is.
#include "shell/backplot_wiring.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QOpenGLWidget>
#include <QPointer>
#include <QSlider>
#include <QSpinBox>
#include <QSurfaceFormat>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "appcore/file_dialogs.h"
#include "backplot/ui/backplot_view.h"
#include "backplot/ui/backplot_window.h"
#include "backplot/ui/block_data_popup.h"
#include "backplot/view_math.h"
#include "editing/compare_ui/compare_chooser.h"
#include "shell/command_line.h"
#include "shell/compare_launcher.h"
#include "shell/main_form.h"
#include "shell/main_form_parts.h"
#include "shell/mdi_child.h"
#include "tests/backplot/backplot_feature_fixture.h"
#include "tests/editing/compare_ui/compare_controls.h"
#include "tests/shell/menu_action.h"
#include "tests/shell/on_next_modal.h"
#include "tests/shell/shell_test_files.h"
#include "tests/support/main_form_access.h"
#include "tests/support/recording_message_service.h"

using namespace corvelle;
using backplot::TBPlot;
using backplot::testing::Child;
using backplot::testing::CountNear;
using corvelle::testing::PartsOf;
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
// The overplot's pair: a line along Y 0, and a second program along Y 2.
constexpr QByteArrayView kBaseProgram = "G0 X0 Y0\r\nG1 X10. Y0 F100.\r\nM30\r\n";
constexpr QByteArrayView kSecondProgram = "G0 X0 Y2.\r\nG1 X10. Y2. F100.\r\nM30\r\n";
constexpr QRgb kFeedBlue = qRgb(0, 0, 255);
constexpr int kSliderOwnColour = 0, kSliderBackground = 255;
// Hues a second program's colour lies at least this far from the feed colour's.
constexpr int kHuesApart = 90;
constexpr int kColourTolerance = 2;
constexpr char kOverplotTitle[] = "Select Program to Plot Over This One";

// Open dialogs that answer from a script and remember their titles.
class ScriptedFileDialogs : public FileDialogService {
 public:
  QStringList answers;
  QStringList titles;
  bool RunOpen(QWidget*, FileDialogRequest& request) override { return Answer(request); }
  bool RunSave(QWidget*, FileDialogRequest& request) override { return Answer(request); }

 private:
  bool Answer(FileDialogRequest& request) {
    titles << request.title;
    const QString answer = answers.isEmpty() ? QString() : answers.takeFirst();
    if (answer.isEmpty()) return false;
    request.files = QStringList{answer};
    return true;
  }
};

struct ViewBox {
  double v[7];
  explicit ViewBox(const TBPlot* w)
      : v{w->View().ViewLeft, w->View().ViewRight, w->View().ViewBottom, w->View().ViewTop,
          w->View().PanX,     w->View().PanY,      w->View().PanZ} {}
  bool operator==(const ViewBox& o) const { return std::equal(v, v + 7, o.v); }
};

bool HasOverplotStart(const TBPlot* w) {
  const backplot::PathPoints& path = w->PathModel().Data().Path;
  for (const auto& p : path)
    if (path.BlockOf(p).Marks & backplot::PathMarkBits::OverplotStart) return true;
  return false;
}
}  // namespace

class BackplotWiringTest : public QObject {
  Q_OBJECT

 private:
  RecordingMessageService messages_;
  std::unique_ptr<ScopedMessageService> scope_;
  ScriptedFileDialogs dialogs_;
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
  QString Write(const QString& name, QByteArrayView program = kProgram) {
    const QString path = files_.path() + "/" + name;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(program.data(), program.size());
    return path;
  }
  TMDIChild* Open(const QString& name, QByteArrayView program = kProgram) {
    form_->OpenFileInChild(Write(name, program), false);
    return form_->ActiveChild();
  }
  // The backplot of the active document on a view of a known size.
  TBPlot* OpenOverplotBase() {
    Action("mnuABPlot")->trigger();
    TBPlot* w = Backplot();
    if (w == nullptr) return nullptr;
    w->Surface()->setFixedSize(200, 200);
    Child<QAction>(w, "butHideAxis")->setChecked(true);
    w->Surface()->grabFramebuffer();
    return w;
  }
  static QAction* OverplotButton(TBPlot* w) { return w->findChild<QAction*>("butOverPlot"); }
  static QImage Frame(TBPlot* w) { return w->Surface()->grabFramebuffer(); }
  // The item as the user reaches it: its menus drop down first.
  QAction* Action(const char* name) { return testing::ReachAction(*form_, name); }
  TBPlot* Backplot() const { return form_->Tools().Get<TBPlot>(ToolWindow::Backplot); }

 private slots:
  void initTestCase() {
    QVERIFY(config_.isValid() && files_.isValid());
    qputenv("CORVELLE_CONFIG_DIR", config_.path().toLocal8Bit());
    testing::SeedCurrentRelease(config_.path());
    SetFileDialogService(&dialogs_);
  }
  void init() {
    messages_.Clear();
    dialogs_.answers.clear();
    dialogs_.titles.clear();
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
    QVERIFY(window->PathModel().Data().Path.size() > 2);
    Action("mnuABPlot")->trigger();
    QCOMPARE(form_->findChildren<TBPlot*>().size(), qsizetype{1});
    window->close();
    QTRY_VERIFY(Backplot() == nullptr);
    // The stored placement is there for the next one.
    Action("mnuABPlot")->trigger();
    QVERIFY(Backplot() != nullptr);
  }

  // The window builds from the document's bytes where the document holds
  // them: a copy of a big program's whole text cost the picture a tenth of
  // its time and as much memory again as the program.
  void theBuildReadsTheDocumentWhereItStands() {
    Start();
    TMDIChild* child = Open("part.nc");
    BackplotWiring::Access access;
    access.ActiveChild = [this] { return form_->ActiveChild(); };
    access.Children = [this] { return form_->Children(); };
    BackplotWiring wiring(access);
    backplot::BackplotDocument document;
    QVERIFY(wiring.ActiveDocument(&document));
    const std::string_view bytes = child->Document().Bytes();
    QCOMPARE(document.Document.Text.size(), bytes.size());
    QVERIFY(document.Document.Text.data() == bytes.data());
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
    QVERIFY(!marked->ArrowVisible());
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

  void programCloseEndsARunningShow() {
    Start();
    Open("part.nc");
    Action("mnuABPlot")->trigger();
    QPointer<TBPlot> window = Backplot();
    QVERIFY(window);
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier | Qt::AltModifier);
    QVERIFY(window->View().ShowRunning);
    QSignalSpy frames(window.data(), &TBPlot::FrameDrawn);
    QVERIFY(frames.wait());  // the show is under way
    const QPointer<QObject> show = window->findChild<QObject*>("show");
    QVERIFY(show);
    form_->close();
    QTRY_VERIFY(window.isNull());
    QVERIFY(show.isNull());  // nothing of the show runs on: it went with its window
  }

  void backplotOnlyStartOpensTheWindowAndEndsWithIt() {
    Start({"-b", Write("only.nc")});
    QTRY_VERIFY(Backplot() != nullptr);
    QVERIFY(Backplot()->isVisible());
    QVERIFY(Backplot()->PathModel().Data().Path.size() > 2);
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
    Child<QAction>(window, "butNextBlock")->trigger();
    Child<QAction>(window, "butNextBlock")->trigger();
    const int step = window->View().ReplayStep;
    QVERIFY(step >= 1);
    const int line = window->PathModel()
                         .Data()
                         .Path.BlockAt(static_cast<std::size_t>(window->PathModel().StepEnd(step)))
                         .Line;
    QVERIFY(line >= 1);
    QVERIFY(child->ArrowVisible());
    QCOMPARE(child->ArrowLine(), line);
    int caretLine = -1, caretIndex = -1;
    child->Editor()->getCursorPosition(&caretLine, &caretIndex);
    QCOMPARE(caretLine + 1, line);
    QCOMPARE(caretIndex, 0);

    // Shift-click on the middle of the move to (10, 5), line 2: the path's
    // first segment reports its own block.
    // Redraw at full speed shows the whole path, no block of it: the feed,
    // speed and tool panels no longer show the block stepped to.
    auto* feed = Child<QLabel>(window, "panFeed");
    for (int n = 0; n < 4 && feed->text() == "None"; ++n)
      Child<QAction>(window, "butNextBlock")->trigger();
    QCOMPARE(feed->text(), QStringLiteral("100.0000"));
    window->butRewindClick();
    Child<QSpinBox>(window, "spinReplaySpeed")->setValue(100);
    Child<QAction>(window, "butStartReplay")->trigger();
    QVERIFY(!child->ArrowVisible());
    for (const char* panel : {"panFeed", "panSpeed", "panTool"})
      QCOMPARE(Child<QLabel>(window, panel)->text(), QStringLiteral("None"));
    Child<QAction>(window, "butXY")->trigger();
    window->Surface()->grabFramebuffer();
    const QPoint at = PixelOf(*window, 5, 2.5);
    window->PickSegment(at.x(), at.y());
    QVERIFY(window->BlockDataPopup() != nullptr);
    QCOMPARE(Child<QLabel>(window->BlockDataPopup(), "lblBlock")->text(),
             QStringLiteral("G1 X10. Y5. F100."));
    QCOMPARE(Child<QLabel>(window->BlockDataPopup(), "lblFRate")->text(),
             QStringLiteral("100.0000"));
    QVERIFY(child->ArrowVisible());
    QCOMPARE(child->ArrowLine(), 2);
  }

  void overplotOfAFileOverTheOnlyDocument() {
    Start();
    TMDIChild* base = Open("base.nc", kBaseProgram);
    TBPlot* w = OpenOverplotBase();
    QVERIFY(w != nullptr);
    const QString second = Write("second.nc", kSecondProgram);
    const ViewBox view(w);
    const int baseFeed = CountNear(Frame(w), kFeedBlue);
    QVERIFY(baseFeed > 0);

    dialogs_.answers = QStringList{second};
    OverplotButton(w)->trigger();
    QCOMPARE(dialogs_.titles, QStringList{kOverplotTitle});
    QCOMPARE(form_->Children().size(), qsizetype{2});
    TMDIChild* opened = form_->Children().last();
    QVERIFY(opened->Document().IsReadOnly());
    QCOMPARE(opened->Document().Path(), second);
    QCOMPARE(form_->ActiveChild(), base);  // the focus went back
    QCOMPARE(w->windowTitle(), base->Document().Path() + " + " + second);
    QVERIFY(OverplotButton(w)->isChecked());
    QVERIFY(HasOverplotStart(w));
    QVERIFY(ViewBox(w) == view);
    auto* slider = w->findChild<QSlider*>("trackColor");
    QVERIFY(slider->isEnabled() && slider->isVisibleTo(w));

    // The second program is drawn in a colour of its own, not in a shade of
    // the first one's: another hue, as strong.
    const QColor own = QColor::fromRgbF(w->View().OverplotColour[0], w->View().OverplotColour[1],
                                        w->View().OverplotColour[2]);
    const int hueApart = std::abs(own.hsvHue() - QColor(kFeedBlue).hsvHue());
    QVERIFY2(std::min(hueApart, 360 - hueApart) >= kHuesApart && own.hsvSaturation() > 200,
             qPrintable(own.name()));
    QCOMPARE(CountNear(Frame(w), kFeedBlue), baseFeed);
    const int ownDrawn = CountNear(Frame(w), own.rgb(), kColourTolerance);
    QVERIFY2(ownDrawn > baseFeed / 2,
             qPrintable(QStringLiteral("%1 %2").arg(ownDrawn).arg(baseFeed)));
    // The slider fades it to the background.
    slider->setValue(kSliderBackground);
    const QImage faded = Frame(w);
    QCOMPARE(CountNear(faded, kFeedBlue), baseFeed);
    QCOMPARE(CountNear(faded, own.rgb(), kColourTolerance), 0);
    slider->setValue(kSliderOwnColour);

    // Pressed again it hides the second program, a third time shows it, without asking.
    OverplotButton(w)->trigger();
    QCOMPARE(w->windowTitle(), base->Document().Path());
    QVERIFY(!w->View().OverplotVisible && !slider->isVisibleTo(w));
    QCOMPARE(CountNear(Frame(w), kFeedBlue), baseFeed);
    OverplotButton(w)->trigger();
    QCOMPARE(w->windowTitle(), base->Document().Path() + " + " + second);
    QCOMPARE(dialogs_.titles.size(), qsizetype{1});
    QVERIFY(ViewBox(w) == view);

    // The second document closed: the next build plots the first alone.
    opened->close();
    QTRY_COMPARE(form_->Children().size(), qsizetype{1});
    w->Rebuild();
    QVERIFY(!w->View().OverplotOn && !HasOverplotStart(w));
    QVERIFY(Child<QLabel>(w, "staticInfo")->text().contains("closed"));
    QCOMPARE(w->windowTitle(), base->Document().Path());
    QVERIFY(!OverplotButton(w)->isChecked());
    QCOMPARE(CountNear(Frame(w), kFeedBlue), baseFeed);
    QVERIFY(messages_.Shown().empty());
  }

  void overplotCancelledLeavesNone() {
    Start();
    Open("base.nc", kBaseProgram);
    TBPlot* w = OpenOverplotBase();
    QVERIFY(w != nullptr);
    OverplotButton(w)->trigger();  // the dialog is cancelled
    QCOMPARE(dialogs_.titles.size(), qsizetype{1});
    QVERIFY(!w->View().OverplotOn && !OverplotButton(w)->isChecked());
    QCOMPARE(form_->Children().size(), qsizetype{1});
  }

  void overplotOfAnUntitledWindowFromTheChooser() {
    Start();
    TMDIChild* base = Open("base.nc", kBaseProgram);
    form_->mnuFNewClick();
    TMDIChild* untitled = form_->ActiveChild();
    QVERIFY(untitled != base && untitled->IsUntitled());
    untitled->Editor()->setText(QString::fromLatin1(kSecondProgram.data(), kSecondProgram.size()));
    PartsOf(*form_).commands->mnuWListClick(base);
    TBPlot* w = OpenOverplotBase();
    QVERIFY(w != nullptr);
    QStringList listed;
    QString chooserTitle;
    const QString untitledName = CompareDocumentName(untitled);
    testing::OnNextModal<TCompareSelect>(
        [&listed, &chooserTitle, untitledName](TCompareSelect* select) {
          chooserTitle = select->windowTitle();
          select->cmdFileClick();  // its file dialog is cancelled: the chooser stays
          QListWidget* files = testing::ChooserList(select);
          for (int i = 0; i < files->count(); ++i) listed << files->item(i)->text();
          const int row = static_cast<int>(listed.indexOf(untitledName));
          if (row < 0) return select->reject();
          files->setCurrentRow(row);
          select->listFilesDblClick();
        });
    OverplotButton(w)->trigger();
    // The chooser says what the choice is for; the backplot's own document
    // is offered too.
    QCOMPARE(chooserTitle, QString(kOverplotTitle));
    QCOMPARE(listed.size(), qsizetype{2});
    QCOMPARE(w->windowTitle(), base->Document().Path() + " + Untitled");
    QVERIFY(HasOverplotStart(w));
    QCOMPARE(form_->Children().size(), qsizetype{2});
    QCOMPARE(dialogs_.titles, QStringList{kOverplotTitle});

    // The base document closed: what is left is plotted, and nothing breaks.
    PartsOf(*form_).commands->mnuWListClick(untitled);
    base->close();
    QTRY_COMPARE(form_->Children().size(), qsizetype{1});
    OverplotButton(w)->trigger();
    QVERIFY(!w->View().OverplotOn);
    QVERIFY(Child<QLabel>(w, "staticInfo")->text().contains("closed"));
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
